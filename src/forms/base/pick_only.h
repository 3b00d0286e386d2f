#pragma once

class QComboBox;

// A drop-down whose value is only picked from its list: every key press is
// discarded (Tab and Shift+Tab still move the focus on; Esc goes on to the
// window, as from any other field).
void MakePickOnly(QComboBox* box);
