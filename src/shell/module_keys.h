#pragma once
#include <QString>
#include <vector>

// The module key table: every key that the dispatcher accepts (the text kept
// in A_Module.AMFile), with the window class it opens, how it is opened, the
// caption and hidden values written into the window, and the set-up method
// called last. Keys are compared without regard to case (ASCII letters).
namespace modkeys {

// The business area whose window a key opens.
enum class Area { Shell, Clients, Insurance, InsuranceMonth, Wages, Accounts, Archives, Recruitment };

enum class Opening {
    Mdi,       // an MDI child, one per class, brought forward when open
    Modal,     // a dialog created per use, shown modally and freed
    Command,   // a command of the main window
    External,  // an outside program (the change register tool)
};

enum class WriteOp {
    Caption,            // window caption = value
    KindCaption,        // window caption = the kind's name + value
    Text,               // text of the field `target` = value
    Check,              // check box / radio button `target` checked
    Uncheck,
    Show,               // control `target` shown (tool bar items: always shown)
    Hide,               // control `target` hidden (tool bar items: never shown)
    PageCaption,        // page `index` of the page control `target` captioned value
    GridColumn,         // grid column `target` captioned value and bound to field `extra`
    CollapseHide,       // splitter `target` collapsed and hidden
    OpenShow,           // splitter `target` opened and shown
    KindRadioCaptions,  // rbType1..rbType6 captioned with the names of A01..A06
};

struct Write {
    WriteOp op;
    QString target;
    QString value;
    QString extra;
    int index = 0;
};

struct ModuleKey {
    Area area = Area::Shell;
    QString key;           // the literal key
    QString windowClass;   // empty for commands without a window
    Opening opening = Opening::Mdi;
    QString command;       // the main-window command that opens it, when it has one
    QString folder;        // AMCODE of the registry folder the key is filed under
    QString name;          // caption of its registry entry
    // Per-kind keys: "A01".."A06" (written into edtInsureType), or "A00" for
    // the generic window with the kind chooser; empty for other keys.
    QString insureKind;
    QString family;        // the family key with "A0k", for per-kind keys
    QString kindTitle;     // per-kind keys: the title that follows the kind's name
    bool adminAllKinds = false;  // the chooser offers all kinds to an operator with if_admin "1"
    bool ownerless = false;      // a modal window created without the main window as owner
    std::vector<Write> writes;   // in order: after showing (MDI) or before showing (modal)
    QString setup;         // set-up method called last (MDI only), or empty

    bool isPerKind() const { return insureKind.size() == 3 && insureKind != QLatin1String("A00"); }
    bool isChooser() const { return insureKind == QLatin1String("A00"); }
};

// The whole table, families expanded, in the fixed order of the design.
const std::vector<ModuleKey>& ModuleKeyTable();
// The entry of a key (compared after converting ASCII letters to upper case;
// blanks count), or nullptr.
const ModuleKey* FindModuleKey(const QString& key);
// ASCII letters to upper case; other characters unchanged.
QString UpperAscii(const QString& text);
// A short Chinese name of the area ("客户与员工" ...), for messages and lists.
QString AreaTitle(Area area);

}  // namespace modkeys
