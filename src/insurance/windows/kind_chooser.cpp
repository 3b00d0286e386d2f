/*
 * Builds a hidden row of six radio buttons for the insurance kinds and can turn one of them back
 * on without telling the window.
 */
#include "insurance/windows/kind_chooser.h"

#include "forms/base/named_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

QWidget* NewKindChooser(QWidget* owner, QRadioButton* (&rbType)[6], const std::function<void()>& picked)
{
    auto* panel = NewNamed<QWidget>(QStringLiteral("pnlInsureTypeSel"), owner);
    auto* kinds = new QHBoxLayout(panel);
    kinds->setContentsMargins(3, 0, 3, 0);
    kinds->addWidget(new QLabel(QStringLiteral("保险类型选择："), panel));
    for (int k = 0; k < 6; ++k) {
        rbType[k] = NewNamed<QRadioButton>(QStringLiteral("rbType%1").arg(k + 1), panel);
        kinds->addWidget(rbType[k]);
        QObject::connect(rbType[k], &QRadioButton::toggled, owner, [picked](bool on) {
            // A change of choice toggles two buttons, one off and one on; only the latter may call
            // picked.
            if (on)
                picked();
        });
    }
    kinds->addStretch(1);
    panel->hide();
    return panel;
}

void PutBackChosenKind(QRadioButton* (&rbType)[6], const QString& kind)
{
    bool chooser = false;
    for (QRadioButton* rb : rbType)
        chooser = chooser || (rb && rb->isChecked());
    if (!chooser)
        return;
    for (int k = 0; k < 6; ++k)
        if (rbType[k] && kind == QStringLiteral("A0%1").arg(k + 1)) {
            // For "A03" this is the button at index 2. The button it replaces still signals going
            // off, which the handler ignores.
            const QSignalBlocker quiet(rbType[k]);
            rbType[k]->setChecked(true);
        }
}
