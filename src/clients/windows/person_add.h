#pragma once
#include "forms/base/entry_form.h"
#include "forms/pickers/arch_tree.h"

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TPhotoPicker;
namespace records { struct TPersonInfo; }
namespace prsentry { enum class TPersonKey; }

// The person entry dialog "人员信息录入": one person of a client company
// entered or edited, or (archive mode) its archive fields updated and the
// materials handed in registered. Created, run modally and freed by its
// opener, which sets the mode, the caption and the hidden fields.
class TfrmPersonAdd : public TfrmEntryForm
{
    Q_OBJECT
public:
    enum class Mode { Add, Edit, Archive };
    explicit TfrmPersonAdd(QWidget* parent = nullptr);

    QAction *tbSave = nullptr, *tbArchSave = nullptr, *tbClose = nullptr;
    QLineEdit *edtPrsID = nullptr, *edtPrsIntState = nullptr, *edtImagePath = nullptr;
    QLabel* cxImage1 = nullptr;   // the photo
    QPushButton* btnCreateLSPrsCOde = nullptr;
    QTreeWidget *tvArch = nullptr, *tvArched = nullptr;   // the archive page's materials

    QLineEdit* Line(const QString& name) const;
    QComboBox* Combo(const QString& name) const;

    // Opener's settings: the buttons, pages and tabs of the mode.
    void SetEntryMode(Mode mode);
    Mode EntryMode() const { return m_mode; }
    // The client company (with its A01 client code and customer type).
    void PresetUnit(const QString& unitId);

    Q_INVOKABLE void ApplyIntState();
    void LoadPersonRecord();
    bool LoadFromRecruitment(const QString& code);
    bool LoadPersonByIDCard(const QString& code);
    void LoadArchMaterials(const QString& prsId);
    void ClearEntry() override;

public Q_SLOTS:
    void edtPrsCodeExit();
    // 二级单位 on entering: the sub-units the company's persons already have.
    void edtSubUnitNameEnter();
    void btnCreateLSPrsCOdeClick();
    void btnSelectUnitClick();
    void tbSaveClick() { bbSaveClick(); }
    void tbArchSaveClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool SaveFields(const TRecordValues& values, const QString& key) override;
    // The archive mode stores the archive page and the ticked materials.
    bool SaveEntry() override;

private:
    void fieldButton(const QString& button);
    void fillFromRow(prsentry::TPersonKey by, const QVariant& key, bool asLookUp);
    void wireInsurance(const QString& kind);
    TPhotoPicker* m_photo = nullptr;
    Mode m_mode = Mode::Add;
};
