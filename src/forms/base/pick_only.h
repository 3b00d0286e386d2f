#pragma once

class QComboBox;

// A drop-down whose value is only picked from its list: every key press is
// discarded (Tab and Shift+Tab still move the focus on).
void MakePickOnly(QComboBox* box);
