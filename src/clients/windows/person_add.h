#pragma once
#include "forms/base/base_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class TFieldBinding;
class TPhotoPicker;
namespace records { struct TPersonInfo; }
namespace prsentry { enum class TPersonKey; }

// The material tree (D_Arch_Type) into the tree: number, name, the tick of
// materials asked for by default, and the parent number in column 4.
void FillArchTypeTree(QTreeWidget* tree);

// The person entry dialog "人员信息录入": one person of a client company
// entered or edited, or (archive mode) its archive fields updated and the
// materials handed in registered. Created, run modally and freed by its
// opener, which sets the mode, the caption and the hidden fields.
class TfrmPersonAdd : public TfrmBaseForm
{
    Q_OBJECT
public:
    enum class Mode { Add, Edit, Archive };
    explicit TfrmPersonAdd(QWidget* parent = nullptr);

    QToolBar* dxBarManager1 = nullptr;
    QCheckBox* chkContinue = nullptr;
    QAction *tbSave = nullptr, *tbArchSave = nullptr, *tbClose = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QWidget *cxTabSheet1 = nullptr, *cxTabSheet2 = nullptr, *cxTabSheet3 = nullptr, *cxTabSheet4 = nullptr;
    QLineEdit *edtID = nullptr, *edtPrsID = nullptr, *edtPrsIntState = nullptr, *edtImagePath = nullptr;
    QLabel* cxImage1 = nullptr;   // the photo
    QPushButton *btnCreateLSPrsCOde = nullptr, *btnSelectUnit = nullptr, *btnArchCode = nullptr, *btnPhoto = nullptr;
    // archive page
    QComboBox* cmbArchNeed = nullptr;
    QLineEdit *edtJYSYZH = nullptr, *edtLDSCH = nullptr;
    QTreeWidget *tvArch = nullptr, *tvArched = nullptr;

    TFieldBinding* Fields() const { return m_fields; }
    QLineEdit* Line(const QString& name) const;
    QComboBox* Combo(const QString& name) const;
    QCheckBox* Check(const QString& name) const;

    // Opener's settings: the buttons, pages and tabs of the mode.
    void SetEntryMode(Mode mode);
    Mode EntryMode() const { return m_mode; }
    // The client company (with its A01 client code and customer type).
    void PresetUnit(const QString& unitId);

    Q_INVOKABLE void ApplyIntState();
    void LoadPersonRecord();
    bool LoadFromRecruitment(const QString& code);
    bool LoadPersonByIDCard(const QString& code);
    void LoadArchTypeTree();
    void LoadArchMaterials(const QString& prsId);
    void ClearEntry();

public Q_SLOTS:
    void edtPrsCodeExit();
    // 二级单位 on entering: the sub-units the company's persons already have.
    void edtSubUnitNameEnter();
    void btnCreateLSPrsCOdeClick();
    void btnSelectUnitClick();
    void tbSaveClick();
    void tbArchSaveClick();
    void tbCloseClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPhotoPicker* m_photo = nullptr;
    void fillFromRow(prsentry::TPersonKey by, const QVariant& key, bool asLookUp);
    bool buildRecord(records::TPersonInfo& p);
    void wireInsurance(const QString& kind);
    void setDate(const QString& control, const QString& isoDate);
    TFieldBinding* m_fields = nullptr;
    Mode m_mode = Mode::Add;
};
