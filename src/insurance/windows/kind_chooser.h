#pragma once
#include <QString>
#include <functional>

class QRadioButton;
class QWidget;

// The kind chooser of the per-kind windows opened without a kind: the hidden
// panel `pnlInsureTypeSel` with "保险类型选择：" and the buttons `rbType1` ..
// `rbType6` (A01 .. A06). A button turned on calls `picked`; the window adds
// the panel to its layout and shows it when it needs a kind.
QWidget* NewKindChooser(QWidget* owner, QRadioButton* (&rbType)[6], const std::function<void()>& picked);

// After a refused settle: the chooser shows the kind of the rows shown again
// (its button turned on without calling `picked`), when the clerk chose by
// the chooser at all.
void PutBackChosenKind(QRadioButton* (&rbType)[6], const QString& kind);
