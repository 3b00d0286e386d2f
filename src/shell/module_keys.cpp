/*
 * Builds the table that maps each module key to what the shell needs to open it: area, window
 * class or command, folder, display name and an ordered list of writes that put a shared window
 * into the right mode. Rows come from two sources, the per-kind families, which a loop expands
 * into one row for each insurance kind, and single rows written out through a small chained
 * builder. The table is built on first use and then stays unchanged. Lookup by key goes through a
 * hash of pointers into that table, so the table has to exist before the hash and outlive it. Both
 * sides of a lookup are folded to upper case in ASCII, which makes keys case-insensitive.
 */
#include "shell/module_keys.h"

#include <QHash>

namespace modkeys {
namespace {

using A = Area;
using O = Opening;

// The literals must reach this helper as UTF-8 bytes, because the Chinese names and captions are
// decoded here. A build that stores narrow literals in another encoding would garble them without
// a compile error.
QString U(const char* s) { return QString::fromUtf8(s); }

// Builder of one row of the table.
struct K {
    // The row under construction. The constructor fills the fixed columns and the chained methods
    // append to it, so whatever a row does not mention keeps the default of ModuleKey.
    ModuleKey m;
    // The order of the arguments is area, key, class, opening, command, folder, name. Five of the
    // seven are plain C strings, so swapping two of them still compiles and gives a wrong row;
    // check the position of each string when adding one.
    K(Area area, const char* key, const char* cls, Opening opening, const char* command, const char* folder,
      const char* name)
    {
        m.area = area;
        m.key = U(key);
        m.windowClass = U(cls);
        m.opening = opening;
        m.command = U(command);
        m.folder = U(folder);
        m.name = U(name);
    }
    // Appends one write and returns the builder itself, which is what lets a row be written as a
    // chain. The writes are kept in call order, so the order of the calls in a row is the order
    // stored in the table. What value, extra and index mean depends on the operation; the short
    // helpers below leave the unused ones at their defaults.
    K& w(WriteOp op, const char* target, const char* value = "", const char* extra = "", int index = 0)
    {
        m.writes.push_back(Write{op, U(target), U(value), U(extra), index});
        return *this;
    }
    // A caption write carries no target name, since it concerns the window and not one of its
    // controls; the text travels in the value.
    K& caption(const char* c) { return w(WriteOp::Caption, "", c); }
    // The control name comes first and its text second. Swapping them compiles and would store the
    // text as the name of the target.
    K& text(const char* f, const char* v) { return w(WriteOp::Text, f, v); }
    K& check(const char* t) { return w(WriteOp::Check, t); }
    K& uncheck(const char* t) { return w(WriteOp::Uncheck, t); }
    K& show(const char* t) { return w(WriteOp::Show, t); }
    K& hide(const char* t) { return w(WriteOp::Hide, t); }
    K& collapseHide(const char* t) { return w(WriteOp::CollapseHide, t); }
    K& openShow(const char* t) { return w(WriteOp::OpenShow, t); }
    // Has neither target nor value: the operation itself says everything the table can say, and
    // the row for bulk base changes is the one that uses it.
    K& kindRadioCaptions() { return w(WriteOp::KindRadioCaptions, ""); }
    // Stores the name of a setup step in a column of its own, apart from the list of writes. A
    // second call in the same chain replaces the first name, so a row has at most one setup step,
    // whereas writes accumulate.
    K& setup(const char* s)
    {
        m.setup = U(s);
        return *this;
    }
    // Marks the row as ownerless. The log window and the about box are the two rows that ask for
    // it.
    K& noOwner()
    {
        m.ownerless = true;
        return *this;
    }
    // The receivable / payable ledger windows: caption, the two pages, the
    // amount columns of its three grids, the two labels and the ledger side.
    K& ledger(const char* cap, const char* page0, const char* page1, const char* dueCaption, const char* dueField,
              const char* paidCaption, const char* paidField, const char* lblDue, const char* lblPaid,
              const char* regType)
    {
        // One call adds twelve writes in a fixed order: the caption, two page captions, three
        // columns for the due amount, three for the paid amount, two labels and the register type.
        // Keeping them together ensures that the receivable and payable rows differ in their texts
        // and fields but not in which controls they touch.
        caption(cap);
        // Both page writes name the same page control, so the index is what tells them apart: 0
        // for the first page and 1 for the second.
        w(WriteOp::PageCaption, "cxPageControl1", page0, "", 0);
        w(WriteOp::PageCaption, "cxPageControl1", page1, "", 1);
        // Here value holds the column heading and extra holds the data field. For key frmUnitZWWL8
        // each of the three columns gets the heading 应收金额 and the field ysje; for frmUnitZWWL9 the
        // same columns get 应付金额 and yfje. Heading and field must be changed together, or a column
        // would show one amount under the name of another.
        for (const char* c : {"cxGridDBColumn_y", "cxGridDBColumn6_Y", "cxGridDBColumn18_Y"})
            w(WriteOp::GridColumn, c, dueCaption, dueField);
        // The paid side mirrors the due side with its own three columns: ssje under 收款金额 for
        // receivables, sfje under 付款金额 for payables. The spelling of the column names, including
        // the mixed case of their endings, is passed on exactly as it stands here.
        for (const char* c : {"cxGridDBColumn_f", "cxGridDBColumn7_f", "cxGridDBColumn19_f"})
            w(WriteOp::GridColumn, c, paidCaption, paidField);
        text("lblYS", lblDue);
        text("lblSS", lblPaid);
        // The side of the ledger goes in last, as text in edtRegType: 8 for the receivable rows
        // and 9 for the payable ones. The return value is the builder, so further calls can follow
        // a ledger call.
        return text("edtRegType", regType);
    }
};

// The per-kind families. kinds lists the digits k of the keys A0k; 0 is the
// generic window with the kind chooser. a04 names the class that kind A04
// opens instead of the generic one.
struct Family {
    // The pattern serves two purposes: the kind replaces A0k to give the row's own key, and the
    // unchanged pattern is stored as the family name shared by all rows of the family. It may
    // stand anywhere in the text, as in frmPrsA0k, which yields frmPrsA03 for kind 3.
    const char* key;      // with "A0k"
    // Each character is read as one kind, so the string must hold single digits without
    // separators. Leaving a digit out means that no key exists for that kind: with 12456 the check
    // family has neither a generic key nor one for A03.
    const char* kinds;
    const char* window;
    // When this is filled in, it changes the area of the A04 row as well as its class, so adding a
    // class here also moves that key to the monthly insurance area.
    const char* a04;
    const char* title;
    // Also decides about the setup step: families opened as MDI windows get InitInsureType, modal
    // ones do not.
    Opening opening;
    // True for the first seven families of the table and false for the rest. It affects only the
    // order of the two writes, not their content.
    bool captionFirst;    // the caption is written before the kind
    // Takes effect on the generic row of a family alone; rows for a particular kind get false even
    // when the family has it set.
    bool adminAllKinds;
    Area area;
    // Must be a real string even when there is nothing to say, because the expansion reads its
    // first character. A row that left it out would hold a null pointer here and crash when the
    // table is built.
    const char* name;     // registry caption (the title, unless the registry keeps another)
};

// The rows are filled by position, so their values must follow the field order of Family;
// inserting a field in the middle shifts every row. The order of the rows is also the order in
// which the keys enter the finished table, ahead of the single rows, and it decides which entry
// wins if a key were listed twice.
constexpr Family kFamilies[] = {
    {"frmA0kNewPrsApp", "0123456", "TfrmInsureNewPrsApp", "TfrmInsureA04NewPrsApp", "人员增加申请", O::Mdi, true, false, A::Insurance, ""},
    {"frmA0kDelPrsApp", "0123456", "TfrmInsureDelPrsApp", "", "人员减少申请", O::Mdi, true, false, A::Insurance, ""},
    {"frmA0kPrsAppCheck", "12456", "TfrmInsurePrsAppCheck", "", "人员变动审核", O::Mdi, true, false, A::Insurance, ""},
    {"frmA0kPrsAppConfirm", "0123456", "TfrmInsurePrsAppConfirm", "TfrmInsureA04PrsAppConfirm", "人员变动确认", O::Mdi, true, false, A::Insurance, ""},
    {"frmA0kPrsAppBrower", "0123456", "TfrmInsurePrsAppBrower", "", "人员变动浏览", O::Mdi, true, true, A::Insurance, ""},
    {"frmA0kPrsAppConfirmNo", "0123456", "TfrmInsurePrsAppConfirmNo", "TfrmInsureA04PrsAppConfirmNo", "人员变动反确认", O::Mdi, true, false, A::Insurance, ""},
    {"frmPrsA0k", "0123456", "TfrmPrsInsureSet", "TfrmPrsInsureA04Set", "人员信息", O::Modal, true, false, A::Insurance, ""},
    {"frmA0kInsureMonthStat", "123456", "TfrmInsureMonthStat", "", "月费用录入", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureMonthBK", "0123456", "TfrmInsureMonthBK", "TfrmInsureA04MonthBK", "每月补缴申请", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureMonthPause", "0", "TfrmInsureMonthPause", "", "保险暂停登记", O::Mdi, false, false, A::Insurance, ""},
    {"frmA0kInsureMonthPauseConfirmNo", "0", "TfrmInsureMonthPauseConfirmNo", "", "保险暂停解除", O::Mdi, false, false, A::Insurance, ""},
    {"frmA0kInsureMonthPauseBrower", "0", "TfrmInsureMonthPauseBrower", "", "保险暂停浏览", O::Mdi, false, false, A::Insurance, ""},
    {"frmA0kInsureMonthChangeBasic", "0123456", "TfrmInsureMonthChangeBasic", "", "基数变更申请", O::Mdi, false, false, A::Insurance, ""},
    {"frmA0kInsureMonthChangeBasicConfirm", "0123456", "TfrmInsureMonthChangeBasicConfirm", "TfrmInsureA04MonthChangeBasicConfirm", "基数变更确认", O::Mdi, false, false, A::Insurance, ""},
    {"frmA0kInsureMonthChangeBasicBrower", "0123456", "TfrmInsureMonthChangeBasicBrower", "", "基数变更浏览", O::Mdi, false, false, A::Insurance, ""},
    {"frmA0kInsureMonthChangeBasicConfirmNo", "0123456", "TfrmInsureMonthChangeBasicConfirmNo", "TfrmInsureA04MonthChangeBasicConfirmNo", "每月基数变更反确认", O::Mdi, false, false, A::Insurance, ""},
    {"frmA0kInsureMonthBKConfirm", "0123456", "TfrmInsureMonthBKConfirm", "TfrmInsureA04MonthBKConfirm", "每月补缴确认", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureMonthBKBrower", "0123456", "TfrmInsureMonthBKBrower", "TfrmInsureA04MonthBKBrower", "每月补缴浏览", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureMonthBKConfirmNo", "0123456", "TfrmInsureMonthBKConfirmNo", "", "每月补缴反确认", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureMonthJSD", "0", "TfrmInsureMonthJSD", "", "每月保险结算单管理", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kUnitMonthInsureKPI", "123456", "TfrmUnitMonthInsureKPI", "", "每月保险费用汇总", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureYearZhuiJiao", "0", "TfrmInsureYearZhuiJiao", "", "保险费用追缴计算", O::Mdi, false, false, A::Insurance, ""},
    {"frmA0kInsureMonthList", "0123456", "TfrmInsureMonthList", "TfrmInsureA04MonthList", "每月保险费用汇总", O::Mdi, false, false, A::InsuranceMonth, "每月保险费用汇总记账"},
    {"frmA0kInsureMonthListNo", "0123456", "TfrmInsureMonthListNo", "", "每月保险费用反记账", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureBookManage", "01", "TfrmInsureBookManage", "", "保险本管理", O::Mdi, false, false, A::Insurance, ""},
    {"frmA0kInsureMonthPrepare", "0123456", "TfrmInsureMonthPrePare", "", "每月保险上报数据准备", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureMonthSendData", "0123456", "TfrmInsureMonthSendData", "TfrmInsureA04MonthSendData", "每月保险数据上报", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureMonthSendDataCheck", "0123456", "TfrmInsureMonthSendDataCheck", "TfrmInsureA04MonthSendDataCheck", "每月保险费用核对确认", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureMonthRecvData", "0123456", "TfrmInsureMonthRecvData", "", "每月保险数据接收", O::Modal, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureMonthRecvDataCheck", "0123456", "TfrmInsureMonthRecvDataCheck", "", "每月保险数据接收核对", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsurePrsFeeInOut", "123456", "TfrmInsurePrsFeeInOut", "", "费用报销与领取", O::Mdi, false, false, A::Insurance, ""},
    {"frmA0kInsureMonthDataSearch", "0123456", "TfrmInsureMonthDataSearch", "TfrmInsureA04MonthDataSearch", "每月保险明细查询", O::Mdi, false, false, A::InsuranceMonth, ""},
    {"frmA0kInsureMonthFeeSearch", "0123456", "TfrmInsureMonthFeeSearch", "TfrmInsureA04MonthFeeSearch", "每月保险费用汇总查询", O::Mdi, false, false, A::InsuranceMonth, "保险月汇总查询"},
};

// Expands the families first and then appends the single rows, returning the whole table by value.
// It is meant to run once: ModuleKeyTable keeps the result, and pointers handed out by the lookup
// refer to that kept vector, not to one returned by another call.
std::vector<ModuleKey> BuildTable()
{
    std::vector<ModuleKey> t;
    // The families give 191 rows and the single rows 247, 438 together, so the vector is filled
    // without growing. The number is a matter of speed alone; a longer table would still be
    // correct, since no pointer into it is taken until it is complete.
    t.reserve(440);
    // Copies the finished row out of the builder. The builder is a temporary that lives until the
    // end of the full statement, so a whole chain of calls can be passed in, but no reference to
    // it may be kept.
    auto add = [&t](const K& k) { t.push_back(k.m); };

    // One family gives as many rows as it has kinds. For example, frmA0kInsureBookManage with the
    // kinds 01 becomes frmA00InsureBookManage and frmA01InsureBookManage, both with the same
    // window class.
    for (const Family& f : kFamilies) {
        const QString famKey = U(f.key);
        for (const char* p = f.kinds; *p; ++p) {
            // Turns the digit character into its number, so the character 4 becomes 4. Zero is the
            // generic kind and is treated apart in several places below.
            const int k = *p - '0';
            const QString kind = QStringLiteral("A0%1").arg(k);
            // Both conditions are needed: a family without a class of its own for A04 opens its
            // ordinary window for that kind too, and keeps its ordinary area.
            const bool a04 = (k == 4 && *f.a04);
            ModuleKey m;
            // A row with the special A04 class goes to the monthly area whatever the family says.
            // So frmA04NewPrsApp is listed under monthly insurance, while frmA01NewPrsApp from the
            // same family stays under Insurance.
            m.area = a04 ? A::InsuranceMonth : f.area;
            // Replacing works in place, so it is done on a copy; applied to famKey itself it would
            // destroy the pattern after the first kind, and the later kinds would all receive the
            // first one's key.
            m.key = QString(famKey).replace(QStringLiteral("A0k"), kind);
            m.windowClass = U(a04 ? f.a04 : f.window);
            m.opening = f.opening;
            m.family = famKey;
            m.insureKind = kind;
            // The title of the family is kept without the kind. It is also the text of the caption
            // write below, so the two agree for each row.
            m.kindTitle = U(f.title);
            // The display name can differ from the window title. The keys of frmA0kInsureMonthList
            // are named 每月保险费用汇总记账 although their title is 每月保险费用汇总; families without a separate
            // name use the title for both.
            m.name = U(*f.name ? f.name : f.title);
            // The kinds 1 to 6 take the folders 0201 to 0206, and the generic kind takes 0207, the
            // next one after them, rather than 0200. A kind 7 would therefore collide with the
            // folder of the generic windows.
            m.folder = k == 0 ? QStringLiteral("0207") : QStringLiteral("020%1").arg(k);
            m.adminAllKinds = (k == 0 && f.adminAllKinds);
            // Generic rows get no writes at all: no kind is fixed for them, as the user picks it
            // in the window. The other rows need both the caption and the kind, for example the
            // title 人员减少申请 and the text A02 for frmA02DelPrsApp.
            if (k != 0) {
                const Write cap{WriteOp::KindCaption, QString(), m.kindTitle, QString(), 0};
                const Write kindField{WriteOp::Text, QStringLiteral("edtInsureType"), kind, QString(), 0};
                // The writes are stored as a sequence, so the two orders are not interchangeable.
                // Keep the flag of a family as it is unless the window is known to react the same
                // way when its kind field changes before its caption.
                if (f.captionFirst)
                    m.writes = {cap, kindField};
                else
                    m.writes = {kindField, cap};
            }
            // Applies to the generic kind as well, although it has no writes. The modal families,
            // frmPrsA0k and frmA0kInsureMonthRecvData, leave the setup column untouched.
            if (f.opening == O::Mdi)
                m.setup = QStringLiteral("InitInsureType");
            // The row is moved because it is not used again; the next round starts from a fresh
            // one, so nothing from one kind can carry over into the next.
            t.push_back(std::move(m));
        }
    }

    // Keys of single windows and commands.
    add(K(A::Clients, "frmContractSearch", "TfrmContractSearch", O::Mdi, "ActfrmContractSearch", "01", "客户需求统计"));
    add(K(A::Clients, "frmContractStopSearch", "TfrmContractStopSearch", O::Mdi, "ActfrmContractStopSearch", "01", "合同终止查询"));
    add(K(A::Clients, "FrmImport", "TfrmImportPersonExcel", O::Mdi, "ActFrmImport", "04", "人员导入"));
    add(K(A::Clients, "frmImportLDSCExcel", "TfrmImportLDSCExcel", O::Mdi, "ActFrmImportLDSCExcel", "04", "人员部分信息导入"));
    add(K(A::Clients, "frmImportPersonChangeExcel", "TfrmImportPersonChangeExcel", O::Mdi, "", "04", "人员变化导入"));
    // This key and the next open the same class for different jobs. Each states both the
    // visibility and the state of the check box instead of counting on how the form was designed:
    // here it is cleared and hidden with the state 0, in the next row it is ticked and shown with
    // the state 2.
    add(K(A::Clients, "frmImportPersonExcel", "TfrmImportPersonExcel", O::Mdi, "", "04", "人员Excel导入").text("edtPrsIntState", "0").uncheck("chkBoolCheckInsure").hide("chkBoolCheckInsure").check("rad_2").hide("rad_1").setup("LoadImportMapping"));
    add(K(A::Clients, "frmImportPersonExcelInit", "TfrmImportPersonExcel", O::Mdi, "", "04", "人员初始导入").text("edtPrsIntState", "2").check("chkBoolCheckInsure").show("chkBoolCheckInsure").check("rad_2").show("rad_1").setup("LoadImportMapping"));
    add(K(A::Clients, "FrmImportUnit", "TfrmImportUnit", O::Mdi, "ActFrmImportUnit", "01", "单位导入"));
    add(K(A::Clients, "frmImportUnitExcel", "TfrmImportUnitExcel", O::Mdi, "", "01", "单位Excel导入"));
    add(K(A::Clients, "frmKHGKPX", "TfrmKHGK", O::Mdi, "ActfrmKHGKPX", "01", "培训管控表").text("edtType", "培训").setup("ApplyTypeMode"));
    add(K(A::Clients, "frmKHGKSearch", "TfrmKHGKSearch", O::Mdi, "ActfrmKHGKSearch", "01", "招聘查询"));
    add(K(A::Clients, "frmKHGKZP", "TfrmKHGK", O::Mdi, "ActfrmKHGKZP", "01", "招聘管控表").text("edtType", "招聘").setup("ApplyTypeMode"));
    add(K(A::Clients, "frmLinkMan", "TfrmLinkMan", O::Mdi, "ActfrmLinkMan", "01", "联系人信息管理"));
    // Several keys share TfrmPerson and differ in the text of edtPrsIntState: 2 for managing, 1
    // for checking and 0 for new people. ApplyIntState is named as the setup step in all of those
    // rows, so a further mode needs both parts.
    add(K(A::Clients, "frmPerson", "TfrmPerson", O::Mdi, "", "04", "人员信息管理").text("edtPrsIntState", "2").setup("ApplyIntState"));
    add(K(A::Clients, "frmPersonal", "TfrmPersonal", O::Mdi, "", "04", "个人信息维护").hide("bbUpdateArch").show("bbAdd").show("bbEdit").show("cxTabSheet4").show("cxTabSheet6"));
    // Uses TfrmPerson too, but tailors it by hiding and showing single controls, with neither a
    // state text nor a setup step. A button added to that form will stay as designed under this
    // key unless it is listed here as well.
    add(K(A::Clients, "frmPersonArch", "TfrmPerson", O::Mdi, "ActFrmPersonArch", "04", "人员档案信息").hide("bbFZ").hide("bbAdd").hide("bbEdit").hide("bbDel").hide("bbSubmit").hide("bbCheckPass").hide("bbCheckNoPass").hide("bbAllSelect").show("bbUpdateArch").hide("cxTabSheet4").hide("cxTabSheet6").hide("tbContractPnl"));
    add(K(A::Clients, "frmPersonCheck", "TfrmPerson", O::Mdi, "", "04", "人员审核").text("edtPrsIntState", "1").setup("ApplyIntState"));
    add(K(A::Clients, "frmPersonInit", "TfrmPerson", O::Mdi, "", "04", "人员初始录入").text("edtPrsIntState", "").setup("ApplyIntState"));
    add(K(A::Clients, "frmPersonItemSet", "TfrmPersonItemSet", O::Mdi, "ActfrmPersonItemSet", "04", "人员自定义项目设置"));
    add(K(A::Clients, "frmPersonNew", "TfrmPerson", O::Mdi, "", "04", "新增人员").text("edtPrsIntState", "0").setup("ApplyIntState"));
    add(K(A::Clients, "frmPersonSearch", "TfrmPersonSearch", O::Mdi, "ActfrmPersonSearch", "04", "个人信息查询"));
    add(K(A::Clients, "frmPrsContractCheck", "TfrmPrsContractCheck", O::Mdi, "ActfrmPrsContractCheck", "04", "人员合同续签"));
    add(K(A::Clients, "frmPrsContractCheckSearch", "TfrmPrsContractCheckSearch", O::Mdi, "ActfrmPrsContractCheckSearch", "04", "人员合同鉴证"));
    add(K(A::Clients, "frmPrsContractCheckStat", "TfrmPrsContractCheckStat", O::Mdi, "ActfrmPrsContractCheckStat", "04", "人员合同鉴证统计"));
    add(K(A::Clients, "frmPrsContractSearch", "TfrmPrsContractSearch", O::Mdi, "ActfrmPrsContractSearch", "04", "人员合同查询"));
    add(K(A::Clients, "frmPrsContractStopStat", "TfrmPrsContractStopStat", O::Mdi, "ActfrmPrsContractStopStat", "04", "人员合同终止统计"));
    add(K(A::Clients, "frmPrsDimission", "TfrmPrsDimission", O::Mdi, "ActfrmPrsDimission", "04", "员工合同终止"));
    add(K(A::Clients, "frmPrsFlow", "TfrmPrsFlow", O::Mdi, "", "04", "单位个人流转"));
    add(K(A::Clients, "frmPrsFlowEffect", "TfrmPrsFlowEffect", O::Mdi, "", "04", "单位个人流转确认"));
    add(K(A::Clients, "frmPrsRetire", "TfrmPrsRetire", O::Mdi, "", "04", "人员退休登记"));
    // The folder is given explicitly and does not follow from the area: this row belongs to
    // Clients yet sits in folder 10, where searches from the insurance, wage and account areas are
    // also placed.
    add(K(A::Clients, "frmPrsRetireSearch", "TfrmPrsRetireSearch", O::Mdi, "", "10", "退休人员查询"));
    add(K(A::Clients, "frmPrsWorkYearStat", "TfrmPrsWorkYearStat", O::Mdi, "ActfrmPrsWorkYearStat", "04", "人员工作年限统计"));
    // The unit window follows the same scheme as the person window, with edtUnitIntState as its
    // field: 2 for managing, 1 for checking, 0 for new units.
    add(K(A::Clients, "frmUnit", "TfrmUnit", O::Mdi, "", "01", "单位信息管理").text("edtUnitIntState", "2").setup("ApplyIntState"));
    add(K(A::Clients, "frmUnitCheck", "TfrmUnit", O::Mdi, "", "01", "单位审核").text("edtUnitIntState", "1").setup("ApplyIntState"));
    add(K(A::Clients, "frmUnitContractSearch", "TfrmUnitContractSearch", O::Mdi, "ActfrmUnitContractSearch", "01", "单位协议查询"));
    add(K(A::Clients, "frmUnitDimission", "TfrmUnitDimission", O::Modal, "ActfrmUnitDimission", "01", "单位终止"));
    add(K(A::Clients, "frmUnitInit", "TfrmUnit", O::Mdi, "", "01", "单位初始录入").text("edtUnitIntState", "").setup("ApplyIntState"));
    add(K(A::Clients, "frmUnitNew", "TfrmUnit", O::Mdi, "", "01", "新增单位").text("edtUnitIntState", "0").setup("ApplyIntState"));
    add(K(A::Clients, "frmUnitSearch", "TfrmUnitSearch", O::Mdi, "ActfrmUnitSearch", "01", "单位信息查询"));
    add(K(A::Clients, "frmUserBotherFee", "TfrmUserBotherFee", O::Mdi, "ActfrmUserBotherFee", "01", "劳动纠纷管理"));
    add(K(A::Clients, "frmUserCareFee", "TfrmUserCareFee", O::Mdi, "ActfrmUserCareFee", "01", "客户关怀"));
    add(K(A::Clients, "frmUserCompoFee", "TfrmUserCompoFee", O::Mdi, "ActfrmUserCompoFee", "01", "工伤事件管理"));
    add(K(A::Clients, "frmUserIdea", "TfrmUserIdea", O::Mdi, "ActfrmUserIdea", "01", "用户问题与意见管理"));
    add(K(A::Clients, "frmZMX", "TfrmZMX", O::Modal, "ActZMX", "04", "开证明信"));
    add(K(A::Clients, "frmZMXType", "TfrmZMXType", O::Modal, "ActZMXMainten", "04", "证明信维护"));
    // Carries the same class and area text as frmA01RecvData_SouZhou, so the two keys differ in
    // name but open the window in the same mode. A change to one of them usually has to be made to
    // the other.
    add(K(A::Insurance, "frmA01RecvData", "TfrmA01RecvData", O::Mdi, "", "0208", "接收社保数据").text("edtArea", "SouZhou"));
    add(K(A::Insurance, "frmA01RecvData_HangZhou", "TfrmA01RecvData", O::Mdi, "", "0208", "接收社保数据(杭州)").text("edtArea", "HangZhou"));
    // This city has a window class of its own, so no area text is written. The city is thus chosen
    // either by class or by edtArea, depending on the row.
    add(K(A::Insurance, "frmA01RecvData_SJZ", "TfrmA01RecvData_SJZ", O::Mdi, "", "0208", "接收社保数据(石家庄)"));
    add(K(A::Insurance, "frmA01RecvData_SouZhou", "TfrmA01RecvData", O::Mdi, "", "0208", "接收社保数据(苏州)").text("edtArea", "SouZhou"));
    add(K(A::Insurance, "frmA01RecvDataCheck", "TfrmA01RecvDataCheck", O::Mdi, "", "0208", "社保数据核对").text("edtArea", "SouZhou"));
    add(K(A::Insurance, "frmA01RecvDataCheck_HangZhou", "TfrmA01RecvDataCheck", O::Mdi, "", "0208", "社保数据核对(杭州)").text("edtArea", "HangZhou"));
    add(K(A::Insurance, "frmA01RecvDataCheck_SJZ", "TfrmA01RecvDataCheck_SJZ", O::Mdi, "", "0208", "社保数据核对(石家庄)"));
    add(K(A::Insurance, "frmA01RecvDataCheck_SouZhou", "TfrmA01RecvDataCheck", O::Mdi, "", "0208", "社保数据核对(苏州)").text("edtArea", "SouZhou"));
    add(K(A::Insurance, "frmA01RecvDataSearch", "TfrmA01RecvDataSearch", O::Mdi, "", "0208", "社保接收数据查询"));
    add(K(A::Insurance, "frmA01SendDataModify", "TfrmA01SendDataModify", O::Mdi, "", "0208", "社保工资数据上报"));
    add(K(A::Insurance, "frmA01SendDataModify_SJZ", "TfrmA01SendDataModify_SJZ", O::Mdi, "", "0208", "社保工资数据上报(石家庄)"));
    add(K(A::Insurance, "frmA01SendDataModify_SJZPrs", "TfrmA01SendDataModify_SJZPrs", O::Mdi, "", "0208", "社保工资数据上报(石家庄个人)"));
    add(K(A::Insurance, "frmA02RecvData", "TfrmA02RecvData", O::Mdi, "", "0208", "接收公积金数据"));
    add(K(A::Insurance, "frmA02RecvDataCheck", "TfrmA02RecvDataCheck", O::Mdi, "", "0208", "公积金数据核对"));
    add(K(A::Insurance, "frmInsureAddDelImport", "TfrmInsureAddDelImport", O::Mdi, "", "0208", "保险增减人员导入"));
    add(K(A::Insurance, "frmInsureBookGet", "TfrmInsureBookGet", O::Mdi, "", "0208", "养老保险本领取"));
    add(K(A::Insurance, "frmInsureBookGet1", "TfrmInsureBookGet1", O::Mdi, "", "0208", "医疗保险本/保险卡领取"));
    // Starts the bulk update on the kind A01: the kind text is written first, then the radio
    // button is checked, the selection panel is shown, and the captions of the kind buttons come
    // last.
    add(K(A::Insurance, "frmInsureChangeBasicPL", "TfrmInsureChangeBasicPL", O::Mdi, "", "0208", "社保批量更新基数").text("edtInsureType", "A01").check("rbType1").show("pnlInsureTypeSel").kindRadioCaptions());
    add(K(A::Insurance, "frmInsureHisSet", "TfrmInsureHisSet", O::Modal, "", "1300", "保险基数历史"));
    add(K(A::Insurance, "frmInsureMonthChangeBasicSearch", "TfrmInsureMonthChangeBasicSearch", O::Mdi, "", "0208", "保险基数变更查询").setup("InitInsureType"));
    add(K(A::Insurance, "frmInsurePrsChangeSearch", "TfrmInsurePrsChangeSearch", O::Mdi, "", "0208", "社保人员变动查询"));
    add(K(A::Insurance, "frmInsureSet", "TfrmInsureSet", O::Modal, "ActfrmInsureSet", "1300", "保险名称参数设置"));
    add(K(A::Insurance, "frmInsureSubTypeBili", "TfrmInsureSubTypeBiLi", O::Modal, "", "1300", "保险子类型设置"));
    add(K(A::Insurance, "frmInsureSubTypeSet", "TfrmInsureSubTypeSet", O::Modal, "", "1300", "保险类型设置"));
    add(K(A::Insurance, "frmInsureType", "TfrmJFJX", O::Modal, "ActfrmInsureType", "1300", "保险基数设置"));
    add(K(A::Insurance, "frmInsureTypeCode", "TfrmInsureTypeCode", O::Modal, "", "1300", "保险单位号设置"));
    add(K(A::Insurance, "frmInsureTypeState", "TfrmInsureTypeState", O::Modal, "", "1300", "保险类型状态设置"));
    // Shares both its class and its command with frmInsureType above. A command name therefore
    // does not identify a row, and a search by command could find either; the key is the unique
    // handle.
    add(K(A::Insurance, "frmJFJX", "TfrmJFJX", O::Modal, "ActfrmInsureType", "1300", "缴费基数设置"));
    add(K(A::Insurance, "frmMediBA", "TfrmMediBA", O::Mdi, "", "0209", "生育备案"));
    add(K(A::Insurance, "frmMediBAAudit", "TfrmMediBAAudit", O::Mdi, "", "0209", "生育备案审批"));
    add(K(A::Insurance, "frmMediSYBASearch", "TfrmMediSYBASearch", O::Mdi, "", "0209", "生育备案住院报销查询"));
    add(K(A::Insurance, "frmMediSYJT", "TfrmMediSYJT", O::Mdi, "", "0209", "生育津贴"));
    add(K(A::Insurance, "frmMediSYJTDone", "TfrmMediSYJTDone", O::Mdi, "", "0209", "生育津贴到帐"));
    add(K(A::Insurance, "frmMediSYJTLY", "TfrmMediSYJTLY", O::Mdi, "", "0209", "生育津贴领用"));
    add(K(A::Insurance, "frmMediSYJTSearch", "TfrmMediSYJTSearch", O::Mdi, "", "10", "生育备案查询"));
    add(K(A::Insurance, "frmMediZYBX", "TfrmMediZYBX", O::Mdi, "", "0209", "医保住院报销单"));
    add(K(A::Insurance, "frmMediZYBXCheck1", "TfrmMediZYBXCheck1", O::Mdi, "", "0209", "医保住院报销财务核实"));
    add(K(A::Insurance, "frmMediZYBXCheck2", "TfrmMediZYBXCheck2", O::Mdi, "", "0209", "医保住院报销财务经理审批"));
    add(K(A::Insurance, "frmMediZYBXCheck3", "TfrmMediZYBXCheck3", O::Mdi, "", "0209", "医保住院报销领导审批"));
    add(K(A::Insurance, "frmMediZYBXDone", "TfrmMediZYBXDone", O::Mdi, "", "0209", "医保住院报销领取"));
    add(K(A::Insurance, "frmPrsInsureSearch", "TfrmPrsInsureSearch", O::Modal, "", "10", "人员保险信息查询"));
    add(K(A::Insurance, "frmRecvDataUnitFeeCheck", "TfrmRecvDataUnitFeeCheck", O::Mdi, "ActfrmRecvDataUnitFeeCheck", "0208", "单位费用核对"));
    add(K(A::InsuranceMonth, "frmInsureMonthBKSearch", "TfrmInsureMonthBKSearch", O::Mdi, "", "0208", "保险每月补缴查询").setup("InitInsureType"));
    add(K(A::Wages, "frmBankMb", "TfrmBankMb", O::Modal, "ActfrmBankMb", "03", "银行代发文件模板设计"));
    add(K(A::Wages, "frmCSJS", "TfrmCSJS", O::Mdi, "", "03", "测算3—费用计算").text("edtType", "").setup("ApplyTypeMode"));
    add(K(A::Wages, "frmCSupdate", "TfrmCSupdate", O::Mdi, "", "03", "费用后台管理").text("edtType", "").setup("ApplyTypeMode"));
    add(K(A::Wages, "frmGZCWNO", "TfrmGZCWNO", O::Mdi, "ActFrmGZCWNo", "03", "财务结算反记账"));
    add(K(A::Wages, "frmGZFF", "TfrmGZFF", O::Mdi, "Actfrmgzff", "03", "工资发放"));
    add(K(A::Wages, "frmGZJS", "TfrmGZJS", O::Mdi, "", "03", "工资导入与计算").text("edtType", "").setup("ApplyTypeMode"));
    add(K(A::Wages, "frmGZJS_BX", "TfrmGZJS_BX", O::Mdi, "", "03", "保险导入与计算"));
    // The suffix GZ does not mean another class here: the window is that of frmGZJS with GZ
    // written to edtType. The counterpart with the suffix BX, one row up, does have a class of its
    // own and needs no mode.
    add(K(A::Wages, "frmGZJS_GZ", "TfrmGZJS", O::Mdi, "", "03", "工资导入与计算(工资)").text("edtType", "GZ").setup("ApplyTypeMode"));
    add(K(A::Wages, "frmGZNO", "TfrmGZNO", O::Mdi, "", "03", "费用反审核").text("edtType", "").setup("ApplyTypeMode"));
    add(K(A::Wages, "frmGZNO_BX", "TfrmGZNO_BX", O::Mdi, "", "03", "保险反记账"));
    add(K(A::Wages, "frmGZNO_GZ", "TfrmGZNO", O::Mdi, "", "03", "费用反审核(工资)").text("edtType", "GZ").setup("ApplyTypeMode"));
    add(K(A::Wages, "frmGZPrsAvgSearch", "TfrmGZPrsAVGSearch", O::Mdi, "", "03", "个人平均工资查询"));
    add(K(A::Wages, "frmGZPrsSDSSearch", "TfrmGZPrsSDSSearch", O::Mdi, "ActfrmGZPrsSDSSearch", "03", "个人所得税查询"));
    add(K(A::Wages, "frmGZPrsSearch", "TfrmGZPrsSearch", O::Mdi, "ActfrmGZPrsSearch", "03", "个人费用查询"));
    add(K(A::Wages, "frmGZSearch", "TfrmGZSearch", O::Mdi, "ActfrmGZSearch", "03", "费用计算查询"));
    // Opens the same class as frmGZPrsAvgSearch, with no writes to tell them apart. The two keys
    // differ in their name and folder.
    add(K(A::Wages, "frmGZStat", "TfrmGZPrsAVGSearch", O::Mdi, "", "10", "个人工资费用统计"));
    add(K(A::Wages, "frmGZupdate", "TfrmGZupdate", O::Mdi, "", "03", "工资后台管理").text("edtType", "").setup("ApplyTypeMode"));
    add(K(A::Wages, "frmGZupdate_BX", "TfrmGZupdate_BX", O::Mdi, "", "03", "保险后台管理"));
    add(K(A::Wages, "frmGZupdate_GZ", "TfrmGZupdate", O::Mdi, "", "03", "工资后台管理(工资)").text("edtType", "GZ").setup("ApplyTypeMode"));
    add(K(A::Wages, "frmGZXMSZ", "TfrmGZXMSZ", O::Mdi, "", "03", "单位初始参数设置"));
    add(K(A::Wages, "frmGZXMSZ_BX", "TfrmGZXMSZ_BX", O::Mdi, "", "03", "单位初始参数设置(保险)"));
    add(K(A::Wages, "frmNoWageUnitSearch", "TfrmNoWageUnitSearch", O::Mdi, "ActfrmNoWageUnitSearch", "03", "未做预算单位列表"));
    add(K(A::Wages, "frmPrsChangeSearch", "TfrmPrsChangeSearch", O::Mdi, "ActfrmPrsChangeSearch", "03", "人员异动查询"));
    add(K(A::Wages, "frmsdsjs", "Tfrmsdsjs", O::Modal, "Actfrmsdsjs", "03", "个人所得税设置"));
    add(K(A::Accounts, "frmFuliSearch", "TfrmFuliSearch", O::Mdi, "ActfrmFuliSearch", "09", "福利费领用查询"));
    add(K(A::Accounts, "frmInvoiceCreate", "TfrmInvoiceCreate", O::Mdi, "", "09", "发票号管理"));
    add(K(A::Accounts, "frmInvoiceSearch", "TfrmInvoiceSearch", O::Mdi, "", "09", "发票查询"));
    add(K(A::Accounts, "frmMonthInsureFeeKPI", "TfrmMonthInsureFeeKPI", O::Mdi, "ActfrmMonthInsureFeeKPI", "09", "每月保险费用汇总KPI"));
    add(K(A::Accounts, "frmMonthInsureFeeKPICreate", "TfrmMonthInsureFeeKPICreate", O::Mdi, "ActfrmMonthInsureFeeKPICreate", "09", "每月汇总数据生成"));
    add(K(A::Accounts, "frmNShutPaySearch", "TfrmNShutPaySearch", O::Mdi, "ActfrmNShutPaySearch", "09", "应收应付查询"));
    // Key and class need not match: the key ends in In, the class in InOut. The class must be
    // looked up in its column and cannot be derived by putting a T before the key.
    add(K(A::Accounts, "frmPrsFeeIn", "TfrmPrsFeeInOut", O::Mdi, "ActfrmPrsFeeIn", "09", "个人缴费登记"));
    add(K(A::Accounts, "frmPrsFeeInEffect", "TfrmPrsFeeInOutEffect", O::Mdi, "ActfrmPrsFeeInEffect", "09", "个人缴费确认"));
    add(K(A::Accounts, "frmPrsFeeInOutSearch", "TfrmPrsFeeInOutSearch", O::Mdi, "ActfrmPrsFeeInOutSearch", "09", "个人缴费查询"));
    add(K(A::Accounts, "frmPrsFeeRecvSearch", "TfrmPrsFeeRecvSearch", O::Mdi, "", "09", "个人收费查询"));
    add(K(A::Accounts, "frmPrsFeeRegSearch", "TfrmPrsFeeRegSearch", O::Mdi, "", "09", "个人收费登记查询"));
    add(K(A::Accounts, "frmPrsFeeUp", "TfrmPrsFeeUp", O::Mdi, "", "09", "个人费用上缴"));
    add(K(A::Accounts, "frmPrsFeeUpReg", "TfrmPrsFeeUpReg", O::Mdi, "", "09", "个人费用上缴单生成"));
    add(K(A::Accounts, "frmPrsFeeUpSearch", "TfrmPrsFeeUpSearch", O::Mdi, "", "09", "费用上缴查询"));
    add(K(A::Accounts, "frmServiceTypeSet", "TfrmServiceTypeSet", O::Modal, "", "09", "服务类型设置"));
    add(K(A::Accounts, "FrmShoutPay", "TfrmUnitShoutPay", O::Mdi, "ActFrmShoutPay", "09", "计划收付款列表"));
    add(K(A::Accounts, "FrmShoutPayDiff", "TfrmUnitShoutPayDiff", O::Mdi, "ActFrmShoutPayDiff", "09", "单位应收应付差额列表"));
    add(K(A::Accounts, "frmUnitChangeSearch", "TfrmUnitChangeSearch", O::Mdi, "ActfrmUnitChangeSearch", "09", "单位增减变化查询"));
    add(K(A::Accounts, "frmUnitCountCreate", "TfrmUnitCountCreate", O::Mdi, "ActfrmUnitCountCreate", "09", "劳务派遣KPI数据生成"));
    add(K(A::Accounts, "frmUnitCountSearch", "TfrmUnitCountSearch", O::Mdi, "ActfrmUnitCountSearch", "09", "每月单位费用汇总KPI"));
    add(K(A::Accounts, "frmUnitFeeInOut", "TfrmUnitFeeInOut", O::Mdi, "ActfrmUnitFeeInOut", "09", "单位帐户管理"));
    add(K(A::Accounts, "frmUnitFeeInOutEffect", "TfrmUnitFeeInOutEffect", O::Mdi, "", "09", "财务收费确认"));
    add(K(A::Accounts, "frmUnitFeeRecvSearch", "TfrmUnitFeeRecvSearch", O::Mdi, "", "09", "单位收费查询"));
    add(K(A::Accounts, "frmUnitFeeRegSearch", "TfrmUnitFeeRegSearch", O::Mdi, "", "09", "单位收费登记查询"));
    add(K(A::Accounts, "frmUnitFeeSearch", "TfrmUnitFeeSearch", O::Mdi, "ActfrmUnitFeeSearch", "09", "单位费用查询"));
    add(K(A::Accounts, "frmUnitFeeSortSearch", "TfrmUnitFeeSortSearch", O::Mdi, "ActfrmUnitFeeSortSearch", "09", "单位保险费用查询"));
    add(K(A::Accounts, "frmUnitFuliFeeOut", "TfrmUnitFuliFeeOut", O::Mdi, "ActfrmUnitFuliFeeOut", "09", "单位福利费领用"));
    add(K(A::Accounts, "frmUnitInOutBalance", "TfrmUnitInOutBalance", O::Mdi, "", "09", "单位帐户余额表"));
    add(K(A::Accounts, "frmUnitInOutInCome", "TfrmUnitInOutInCome", O::Mdi, "", "09", "单位管理费收入表"));
    add(K(A::Accounts, "frmUnitInsureSearch", "TfrmUnitInsureSearch", O::Mdi, "ActfrmUnitInsureSearch", "09", "单位保险费用统计"));
    add(K(A::Accounts, "frmUnitMonthDZD", "TfrmUnitMonthDZD", O::Mdi, "", "09", "每月单位保险费用对帐"));
    add(K(A::Accounts, "frmUnitMonthDZDSearch", "TfrmUnitMonthDZDSearch", O::Mdi, "", "10", "保险台帐查询"));
    add(K(A::Accounts, "frmUnitMonthFee", "TfrmUnitMonthFee", O::Mdi, "", "09", "单位月管理费计算"));
    add(K(A::Accounts, "frmUnitMonthFeeKPI", "TfrmUnitMonthFeeKPI", O::Mdi, "ActfrmUnitMonthFeeKPI", "09", "每月保险费用汇总社保"));
    add(K(A::Accounts, "frmUnitMonthFeeNo", "TfrmUnitMonthFeeNo", O::Mdi, "", "09", "单位月管理费反记账"));
    add(K(A::Accounts, "frmUnitMonthKPICreate", "TfrmUnitMonthKPICreate", O::Mdi, "ActfrmUnitMonthKPICreate", "09", "每月数据生成"));
    add(K(A::Accounts, "frmUnitMonthKPISearch", "TfrmUnitMonthKPISearch", O::Mdi, "ActfrmUnitMonthKPISearch", "09", "每月单位数据汇总"));
    add(K(A::Accounts, "frmUnitMonthPrsKPI", "TfrmUnitMonthPrsKPI", O::Mdi, "ActfrmUnitMonthPrsKPI", "09", "每月保险人员汇总社保"));
    add(K(A::Accounts, "frmUnitPrsFeeRecv", "TfrmUnitPrsFeeRecv", O::Modal, "", "09", "费用收取"));
    add(K(A::Accounts, "frmUnitShoutPayNoPayList", "TfrmUnitShoutPayNoPayList", O::Mdi, "", "09", "单位费用计算列表"));
    // The four ledger keys cover two classes, one for working with the ledger and one for
    // searching it, each used for both sides. The digit in the key agrees with the last argument,
    // which is what separates receivables from payables inside the shared window.
    add(K(A::Accounts, "frmUnitZWWL8", "TfrmUnitZWWL", O::Modal, "", "09", "单位应收帐款").ledger("单位应收往来帐务", "应收帐薄", "应收对账勾销", "应收金额", "ysje", "收款金额", "ssje", "应收款", "已收款", "8"));
    add(K(A::Accounts, "frmUnitZWWL8Search", "TfrmUnitZWWLSearch", O::Modal, "", "09", "单位应收帐款查询").ledger("单位应收往来帐务查询", "应收帐薄", "应收对账未勾销", "应收金额", "ysje", "收款金额", "ssje", "应收款", "已收款", "8"));
    add(K(A::Accounts, "frmUnitZWWL9", "TfrmUnitZWWL", O::Modal, "", "09", "单位应付帐款").ledger("单位应付往来帐务", "应付帐薄", "应付对账勾销", "应付金额", "yfje", "付款金额", "sfje", "应付款", "已付款", "9"));
    add(K(A::Accounts, "frmUnitZWWL9Search", "TfrmUnitZWWLSearch", O::Modal, "", "09", "单位应付帐款查询").ledger("单位应付往来帐务查询", "应付帐薄", "应付对账未勾销", "应付金额", "yfje", "付款金额", "sfje", "应付款", "已付款", "9"));
    add(K(A::Accounts, "frmUnitZWWLTotal", "TfrmUnitZWWLTotal", O::Mdi, "", "09", "帐务往来总帐"));
    add(K(A::Accounts, "frmYShutPaySearch", "TfrmYShutPaySearch", O::Mdi, "ActFrmYShutPaySearch", "09", "已收已付查询"));
    add(K(A::Archives, "frmArchType", "TfrmArchType", O::Modal, "ActfrmArchType", "05", "材料名称设置"));
    add(K(A::Archives, "frmImportArchCodeExcel", "TfrmImportArchCodeExcel", O::Mdi, "ActFrmImportArchCodeExcel", "05", "人员档案号导入"));
    add(K(A::Archives, "frmPersonArchUpdate", "TfrmPersonArchUpdate", O::Mdi, "ActfrmPersonArchUpdate", "05", "人员档案维护"));
    add(K(A::Archives, "frmPrsArchFlow", "TfrmPrsArchFlow", O::Mdi, "ActfrmPrsArchFlow", "05", "人员内部流转"));
    add(K(A::Archives, "frmPrsArchFlowConfirm", "TfrmPrsArchFlowEffect", O::Mdi, "ActfrmPrsArchFlowEffect", "05", "人员内部流转确认"));
    add(K(A::Archives, "frmPrsArchFlowSearch", "TfrmPrsArchFlowSearch", O::Mdi, "ActfrmPrsArchFlowSearch", "05", "人员内部流转查询"));
    add(K(A::Archives, "frmPrsArchLend", "TfrmPrsArchLend", O::Mdi, "ActfrmPrsArchLend", "05", "人员档案借出"));
    add(K(A::Archives, "frmPrsArchLendConfirm", "TfrmPrsArchLendConfirm", O::Mdi, "ActfrmPrsArchLendConfirm", "05", "人员档案借出确认"));
    add(K(A::Archives, "frmPrsArchLendSearch", "TfrmPrsArchLendSearch", O::Mdi, "ActfrmPrsArchLendSearch", "05", "人员档案借阅查询"));
    add(K(A::Archives, "frmPrsArchLoad", "TfrmPrsArchLoad", O::Mdi, "ActfrmPrsArchLoad", "05", "档案调入"));
    add(K(A::Archives, "frmPrsArchLoadSearch", "TfrmPrsArchLoadSearch", O::Mdi, "ActfrmPrsArchLoadSearch", "05", "档案转入"));
    add(K(A::Archives, "frmPrsArchOut", "TfrmPrsArchOut", O::Mdi, "ActfrmPrsArchOut", "05", "人员档案转出"));
    add(K(A::Archives, "frmPrsArchOutConfirm", "TfrmPrsArchOutConfirm", O::Mdi, "ActfrmPrsArchOutConfirm", "05", "人员档案转出确认"));
    add(K(A::Archives, "frmPrsArchOutSearch", "TfrmPrsArchOutSearch", O::Mdi, "ActfrmPrsArchOutSearch", "05", "人员档案转出查询"));
    add(K(A::Archives, "frmPrsArchOutXin", "TfrmPrsArchOutXin", O::Mdi, "ActfrmPrsArchOutXin", "05", "档案转出证明信"));
    add(K(A::Archives, "frmPrsArchRecv", "TfrmPrsArchRecv", O::Modal, "ActfrmPrsArchRecv", "05", "档案交接"));
    add(K(A::Archives, "frmPrsArchRecvConfirm", "TfrmPrsArchRecvConfirm", O::Mdi, "ActfrmPrsArchRecvConfirm", "05", "员工档案接收"));
    add(K(A::Archives, "frmPrsArchRecvConfirmSearch", "TfrmPrsArchRecvConfirmSearch", O::Mdi, "ActfrmPrsArchRecvConfirmSearch", "05", "员工档案交接查询"));
    add(K(A::Archives, "frmPrsArchRecvSearch", "TfrmPrsArchRecvSearch", O::Mdi, "ActfrmPrsArchRecvSearch", "05", "人员档案交接查询"));
    add(K(A::Archives, "frmPrsArchReturn", "TfrmPrsArchReturn", O::Mdi, "ActfrmPrsArchReturn", "05", "人员档案归还"));
    add(K(A::Archives, "frmPrsArchReturnConfirm", "TfrmPrsArchReturnConfirm", O::Mdi, "ActfrmPrsArchReturnConfirm", "05", "人员档案归还确认"));
    add(K(A::Archives, "frmPrsArchReturnSearch", "TfrmPrsArchReturnSearch", O::Mdi, "ActfrmPrsArchReturnSearch", "05", "人员档案归还查询"));
    add(K(A::Archives, "frmPrsArchTemp", "TfrmPrsArchTemp", O::Mdi, "ActfrmPrsArchTemp", "05", "临时档案登记"));
    add(K(A::Archives, "frmPrsArchTempSearch", "TfrmPrsArchTempSearch", O::Mdi, "ActfrmPrsArchTempSearch", "05", "临时档案登记查询"));
    add(K(A::Archives, "frmPrsArchTempToNormal", "TfrmPrsArchTempToNormal", O::Mdi, "ActfrmPrsArchTempToNormal", "05", "人员档案临时转正规"));
    add(K(A::Archives, "frmPrsArchTempToNormalConfirm", "TfrmPrsArchTempToNormalConfirm", O::Mdi, "ActfrmPrsArchTempToNormalConfirm", "05", "人员档案临时转正规确认"));
    add(K(A::Archives, "frmPrsGZMoveXin", "TfrmPrsGZMoveXin", O::Mdi, "ActfrmPrsGZMoveXin", "05", "工资转移介绍信"));
    add(K(A::Archives, "frmPrsWorkConfirm", "TfrmPrsWorkConfirm", O::Mdi, "ActfrmPrsWorkConfirm", "05", "招工备案结业名册"));
    add(K(A::Archives, "frmPrsWorkConfirmSearch", "TfrmPrsWorkConfirmSearch", O::Mdi, "ActfrmPrsWorkConfirmSearch", "05", "招工备案结业名册查询"));
    add(K(A::Archives, "frmPrsWorkConfirmStat", "TfrmPrsWorkConfirmStat", O::Mdi, "ActfrmPrsWorkConfirmStat", "05", "人员招工备案统计"));
    add(K(A::Archives, "frmUnitMonthArchedKPI", "TfrmUnitMonthArchedKPI", O::Mdi, "ActfrmUnitMonthArchedKPI", "05", "单位月归档档案KPI报表"));
    add(K(A::Archives, "frmUnitMonthArchedKPICreate", "TfrmUnitMonthArchedKPICreate", O::Mdi, "ActfrmUnitMonthArchedKPICreate", "05", "单位月归档档案KPI数据生成"));
    add(K(A::Archives, "frmUnitMonthArchKPI", "TfrmUnitMonthArchKPI", O::Mdi, "ActfrmUnitMonthArchKPI", "05", "单位月档案KPI报表"));
    add(K(A::Archives, "frmUnitMonthArchKPICreate", "TfrmUnitMonthArchKPICreate", O::Mdi, "ActfrmUnitMonthArchKPICreate", "05", "单位月档案KPI数据生成"));
    add(K(A::Recruitment, "frmAppJob", "TfrmZPAppJob", O::Mdi, "ActfrmZPAppJob", "07", "求职登记").caption("求职登记").text("edtStep", "").collapseHide("splFeePnl").setup("InitRegisterMode"));
    // The stages of one recruitment window: edtStep gets 1 to 4 for interview, medical check,
    // training and other, and 9 for hiring. These rows open the fee panel and use ApplyStageMode,
    // whereas the registration row above collapses it and uses InitRegisterMode.
    add(K(A::Recruitment, "frmAppJobPass1", "TfrmZPAppJob", O::Mdi, "ActfrmZPAppJobPass1", "07", "招聘面试").caption("招聘面试").text("edtStep", "1").openShow("splFeePnl").setup("ApplyStageMode"));
    add(K(A::Recruitment, "frmAppJobPass2", "TfrmZPAppJob", O::Mdi, "ActfrmZPAppJobPass2", "07", "招聘体检").caption("招聘体检").text("edtStep", "2").openShow("splFeePnl").setup("ApplyStageMode"));
    add(K(A::Recruitment, "frmAppJobPass3", "TfrmZPAppJob", O::Mdi, "ActfrmZPAppJobPass3", "07", "招聘培训").caption("招聘培训").text("edtStep", "3").openShow("splFeePnl").setup("ApplyStageMode"));
    add(K(A::Recruitment, "frmAppJobPass4", "TfrmZPAppJob", O::Mdi, "ActfrmZPAppJobPass4", "07", "招聘其他").caption("招聘其他").text("edtStep", "4").openShow("splFeePnl").setup("ApplyStageMode"));
    add(K(A::Recruitment, "frmAppJobSucceed", "TfrmZPAppJob", O::Mdi, "ActfrmZPAppJobSucceed", "07", "招聘录用").caption("招聘录用").text("edtStep", "9").openShow("splFeePnl").setup("ApplyStageMode"));
    // The supplier window is also driven by written values: the kind 1 and the first letter P are
    // put into its fields, and OpenByKind is named as the setup step.
    add(K(A::Recruitment, "frmArch", "TfrmArch", O::Mdi, "ActfrmArch", "07", "供应商管理").caption("供应商管理").text("edit_kindid", "1").text("edit_firstletter", "P").setup("OpenByKind"));
    add(K(A::Recruitment, "frmArchSearch", "TfrmArchSearch", O::Mdi, "", "07", "供应商查询"));
    add(K(A::Recruitment, "frmJobInfo", "TfrmZPJobInfo", O::Mdi, "ActfrmZPJobInfo", "07", "单位招聘岗位管理"));
    add(K(A::Recruitment, "frmPrsJobInfo", "TfrmZPPrsJobInfo", O::Mdi, "", "07", "人员求职管理"));
    add(K(A::Recruitment, "frmZPAppJobFeeSearch", "TfrmZPAppJobFeeSearch", O::Mdi, "", "07", "人员收费查询"));
    add(K(A::Recruitment, "frmZPAppJobSearch", "TfrmZPAppJobSearch", O::Mdi, "", "07", "职位应聘查询"));
    add(K(A::Recruitment, "frmZPArchFeeSearch", "TfrmZPArchFeeSearch", O::Mdi, "", "07", "供应商收费查询"));
    add(K(A::Recruitment, "frmZPArchImportList", "TfrmZPArchImportList", O::Mdi, "ActfrmZPArchImportList", "07", "供应商费用管理"));
    add(K(A::Recruitment, "frmZPFeeInOut", "TfrmZPFeeInOut", O::Mdi, "ActFrmZPFeeInOut", "07", "招聘收费与退费"));
    add(K(A::Recruitment, "frmZPImportPrsInfoExcel", "TfrmZPImportPrsInfoExcel", O::Mdi, "", "07", "人才库信息批量更新"));
    add(K(A::Recruitment, "frmZPInSys", "TfrmZPInSys", O::Mdi, "ActfrmZPInSys", "07", "人员进口登记"));
    add(K(A::Recruitment, "frmZPJobInfoSearch", "TfrmZPJobInfoSearch", O::Mdi, "", "07", "单位招聘职位查询"));
    add(K(A::Recruitment, "frmZPPrsJobInfoSearch", "TfrmZPPrsJobInfoSearch", O::Mdi, "", "07", "个人求职查询"));
    add(K(A::Recruitment, "frmZPUnit", "TfrmZPUnit", O::Mdi, "ActFrmZPUnit", "07", "招聘单位管理"));
    add(K(A::Recruitment, "frmZPUnitSearch", "TfrmZPUnitSearch", O::Mdi, "", "07", "招聘单位查询"));
    add(K(A::Shell, "frmAlert", "TfrmAlert", O::Modal, "ActFrmAlert", "06", "预警"));
    add(K(A::Shell, "frmExcelReplace", "TfrmExcelReplace", O::Mdi, "", "06", "Excel替换"));
    add(K(A::Shell, "frmExcelParaSet", "TfrmExcelParaSet", O::Mdi, "", "06", "Excel参数设置"));
    add(K(A::Shell, "frmBasicDict", "TfrmBasicDict", O::Modal, "ActfrmBasicDict", "06", "字典设置"));
    // In this area many keys do not resemble their class, as with ParamForm and TfrmSystemParaSet.
    // The text of a key is what callers and lookups use, so it cannot be tidied up to match the
    // class without breaking them.
    add(K(A::Shell, "ParamForm", "TfrmSystemParaSet", O::Modal, "ActSysParaSet", "06", "系统参数设置"));
    add(K(A::Shell, "SysStartUse", "TfrmSystemStartUse", O::Modal, "", "06", "系统启用"));
    add(K(A::Shell, "frmSystemInit", "TfrmSystemInit", O::Modal, "ActSystemInit", "06", "系统初始化"));
    add(K(A::Shell, "frmHisDataClear", "TfrmHisDataClear", O::Modal, "ActHisDataClear", "06", "历史数据清理"));
    add(K(A::Shell, "FrmSQLInterface", "TFrmSQLInterface", O::Modal, "ActFrmSQLInterface", "06", "数据库接口"));
    add(K(A::Shell, "SysLog", "TfrmSysLog", O::Modal, "ActSysLog", "06", "系统操作日志").noOwner());
    add(K(A::Shell, "FrmSysReport", "TfrmSysReport", O::Modal, "ActFrmSysReport", "06", "系统报表维护"));
    // The command column here holds a qualified name, Tfrm_main.ShowDataBackup, where other rows
    // have the name of an action. The main form declares that method, and the import row below
    // follows the same form.
    add(K(A::Shell, "ExportData", "TDataBackupForm", O::Modal, "Tfrm_main.ShowDataBackup", "06", "数据备份"));
    add(K(A::Shell, "ImportData", "TImportDataForm", O::Modal, "Tfrm_main.ShowDataImport", "06", "数据导入"));
    add(K(A::Shell, "frmAutoUpdate", "TfrmAutoUpdate", O::Modal, "ActOnlineUpdate", "14", "在线升级"));
    add(K(A::Shell, "frm_AboutBox", "TFrmAbout", O::Modal, "ActAbout", "14", "关于...").noOwner());
    add(K(A::Shell, "FrmSysGuide", "TFrmSysGuide", O::Mdi, "ActSysGuide", "14", "导航窗口"));
    add(K(A::Shell, "OperatorForm", "TfrmOperatorManage", O::Mdi, "", "06", "操作员管理"));
    add(K(A::Shell, "OperatorGroup", "TOperatorGroup", O::Modal, "ActGroup", "06", "操作员组管理"));
    add(K(A::Shell, "PopdemForm", "TPopdemForm", O::Modal, "ActGroupPopdem", "06", "操作员组权限设置"));
    add(K(A::Shell, "ModuleForm", "TModuleForm", O::Modal, "ActModule", "06", "功能设置"));
    add(K(A::Shell, "DeptManageForm", "TDeptManageForm", O::Modal, "ActDeptManage", "06", "组织结构管理"));
    add(K(A::Shell, "ChangePasswordForm", "TChangePasswordForm", O::Modal, "ActPassChange", "14", "修改操作员口令"));
    add(K(A::Shell, "frmLock", "TfrmLock", O::Modal, "ActfrmLock", "14", "系统锁定"));
    add(K(A::Shell, "frmWorkGK", "TfrmWorkGK", O::Mdi, "ActfrmWorkGK", "06", "工作计划进展管控"));
    add(K(A::Shell, "frmWorkAlert", "TfrmWorkAlert", O::Mdi, "", "06", "工作提醒"));
    add(K(A::Shell, "frmTopic", "TfrmTopic", O::Mdi, "", "06", "政策法规"));
    // For the rows opened as commands, the main form declares a handler whose name is the command
    // plus Execute, here ActLoadHelpExecute. A new command row needs such a counterpart, since the
    // table itself holds text and no function pointer.
    add(K(A::Shell, "Help", "", O::Command, "ActLoadHelp", "14", "帮助"));
    add(K(A::Shell, "Http", "", O::Command, "ActHttp", "14", "访问网站"));
    add(K(A::Shell, "Email", "", O::Command, "ActEmail", "14", "发送邮件"));
    add(K(A::Shell, "DBBackUp", "", O::Command, "ActDBBackUp", "14", "数据库备份"));
    add(K(A::Shell, "Agent", "", O::Command, "ActShowAgent", "14", "显示助手"));
    add(K(A::Shell, "frmSendData", "", O::Command, "ActfrmSendData", "14", "发送数据"));
    add(K(A::Shell, "close", "", O::Command, "ActAppClose", "14", "退出系统"));
    // The one row opened as External, neither a window nor a command of the main form. It still
    // has an area, a folder and a name, so it can be listed like the other modules.
    add(K(A::Insurance, "frmCSChange", "", O::External, "", "0208", "人员保险变动登记"));
    return t;
}

}  // namespace

// Folds the letters a to z and leaves all other characters as they are, so the result has the same
// length as the input and does not depend on the locale. The general Unicode upper-casing could
// change other letters as well, even their number. The argument is not modified, as the work is
// done on a copy.
QString UpperAscii(const QString& text)
{
    QString r = text;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

// Returns a reference to the one shared table. Callers may keep the reference or pointers to its
// rows for the life of the program, because the vector is constant and so its elements do not
// move.
const std::vector<ModuleKey>& ModuleKeyTable()
{
    // A local static is initialised on the first call, and the language makes concurrent first
    // calls wait for it. This also avoids depending on the order in which global objects of
    // different source files are constructed.
    static const std::vector<ModuleKey> table = BuildTable();
    return table;
}

// Gives a pointer to the row in the shared table, or null when the key is unknown, so callers must
// test the result. They must not delete it. The spelling frmunit finds the row frmUnit, since both
// become FRMUNIT.
const ModuleKey* FindModuleKey(const QString& key)
{
    // Built once, on the first lookup. Filling it calls ModuleKeyTable, which completes the table
    // before this hash and has it destroyed after the hash, so the stored pointers stay valid
    // throughout.
    static const QHash<QString, const ModuleKey*> index = [] {
        // Inserting an existing key into a QHash replaces its value, so without the test for
        // presence the last of several equal keys would win. Keys that differ only in the case of
        // ASCII letters count as equal here.
        QHash<QString, const ModuleKey*> h;
        for (const ModuleKey& m : ModuleKeyTable())
            if (!h.contains(UpperAscii(m.key)))   // the first entry wins, as in the ordered comparison
                h.insert(UpperAscii(m.key), &m);
        return h;
    }();
    // The same folding must be used here as when the hash was filled; with a different rule on one
    // side, keys would be missed. The second argument makes the result for an unknown key
    // explicit.
    return index.value(UpperAscii(key), nullptr);
}

// Turns an area into the heading shown for it. The mapping is separate from the folder codes, so
// renaming a heading does not move any module.
QString AreaTitle(Area area)
{
    // There is no default branch on purpose of coverage: with it left out, compilers that check
    // enumerations can warn when a new area has no title.
    switch (area) {
    case Area::Shell: return QStringLiteral("系统管理");
    case Area::Clients: return QStringLiteral("客户与员工");
    case Area::Insurance: return QStringLiteral("保险设置与人员变动");
    case Area::InsuranceMonth: return QStringLiteral("每月保险");
    case Area::Wages: return QStringLiteral("工资与费用计算");
    case Area::Accounts: return QStringLiteral("费用帐务与统计");
    case Area::Archives: return QStringLiteral("人事档案");
    case Area::Recruitment: return QStringLiteral("招聘");
    }
    // Reached when the value matches none of the cases, for example a number cast to Area; the
    // caller then gets an empty title.
    return QString();
}

}  // namespace modkeys
