/*
 * Builds the rows of the A_Module registry for a new database and declares the seed that writes
 * them together with their A_UseLevel grants. ModuleRegistryRows works without a database: it
 * merges the folder table with the module key table, while two smaller tables override codes,
 * names or parents for some keys. SeedModuleRegistry reads the kind names, passes them in and
 * inserts the result, but only when A_Module is empty. A second seed corrects the spelling of four
 * keys in registries that already hold rows.
 */
#include "shell/module_registry_seed.h"

#include "foundation/schema.h"
#include "shell/module_keys.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <iterator>

namespace {

// An entry takes its showposition from the folder its key is filed under, so changing it here
// moves the entries too. An empty name marks a kind folder, whose name is looked up by the last
// digit of its code.
struct Folder {
    const char* code;
    const char* parent;
    const char* name;
    const char* showposition;
    const char* itemindex;
    bool perKind;  // items ordered "A01".. as in the kind folders
};

// Navigation tree ("2"): the business areas; main menu ("1"): system
// commands, finance, queries and settings.
constexpr Folder kFolders[] = {
    {"01", "0", "客户管理", "2", "01", false},
    {"04", "0", "人员管理", "2", "02", false},
    {"02", "0", "保险管理", "2", "03", false},
    {"0201", "02", "", "2", "1", true},
    {"0202", "02", "", "2", "2", true},
    {"0203", "02", "", "2", "3", true},
    {"0204", "02", "", "2", "4", true},
    {"0205", "02", "", "2", "5", true},
    {"0206", "02", "", "2", "6", true},
    {"0207", "02", "险种通用业务", "2", "7", true},
    {"0208", "02", "保险数据与查询", "2", "8", false},
    {"0209", "02", "生育费用", "2", "9", false},
    {"03", "0", "工资管理", "2", "04", false},
    {"05", "0", "档案管理", "2", "05", false},
    {"07", "0", "招聘管理", "2", "06", false},
    {"06", "0", "系统维护", "2", "07", false},
    {"14", "0", "系统", "1", "01", false},
    {"09", "0", "财务管理", "1", "02", false},
    {"0991", "09", "单位收费", "1", "01", false},
    {"0992", "09", "个人收费", "1", "02", false},
    {"0993", "09", "往来帐务", "1", "03", false},
    {"0994", "09", "发票管理", "1", "04", false},
    {"0995", "09", "月度汇总", "1", "05", false},
    {"10", "0", "综合查询", "1", "03", false},
    {"13", "0", "基础设置", "1", "04", false},
    {"1300", "13", "保险参数设置", "1", "01", false},
};

// Entries that the schema upgrade of old databases creates with fixed codes:
// a new database carries them under the same codes, names and order.
struct Fixed {
    // Compared through UpperAscii on both sides, so its letter case need not agree with the key
    // table.
    const char* key;
    const char* amcode;
    const char* amname;
    const char* itemindex;  // nullptr: none
};

// Codes are assigned as written, without the search for a free number, so they must differ from
// each other and from the folder codes. They do not decide the parent: frmUnitFeeInOutEffect keeps
// code 09021 but hangs under 0991.
constexpr Fixed kFixed[] = {
    {"frmInsureSubTypeSet", "1300091", "保险类型设置", nullptr},
    {"frmA01InsureMonthFeeSearch", "020113", "保险月汇总查询", "A12"},
    {"frmA02InsureMonthFeeSearch", "020213", "保险月汇总查询", "A12"},
    {"frmA03InsureMonthFeeSearch", "020313", "保险月汇总查询", "A12"},
    {"frmA04InsureMonthFeeSearch", "020414", "保险月汇总查询", "A12"},
    {"frmA05InsureMonthFeeSearch", "020513", "保险月汇总查询", "A12"},
    {"frmA06InsureMonthFeeSearch", "020613", "保险月汇总查询", "A12"},
    {"frmInsureTypeState", "1300090", "保险类型状态设置", nullptr},
    {"frmInsureAddDelImport", "0200", "保险增减人员导入", "0"},
    {"frmMediBA", "020901", "生育备案", nullptr},
    {"frmMediBAAudit", "020902", "生育备案审批", nullptr},
    {"frmMediZYBX", "020903", "医保住院报销单", nullptr},
    {"frmMediZYBXCheck1", "020904", "医保住院报销财务核实", nullptr},
    {"frmMediZYBXCheck2", "020905", "医保住院报销财务经理审批", nullptr},
    {"frmMediZYBXCheck3", "020906", "医保住院报销领导审批", nullptr},
    {"frmMediZYBXDone", "020907", "医保住院报销领取", nullptr},
    {"frmMediSYJT", "020908", "生育津贴", nullptr},
    {"frmMediSYJTDone", "020909", "生育津贴到帐", nullptr},
    {"frmMediSYJTLY", "020910", "生育津贴领用", nullptr},
    {"frmGZStat", "1050", "个人工资费用统计", "23"},
    {"frmMediSYJTSearch", "1051", "生育备案查询", "30"},
    {"frmExcelParaSet", "0613", "Excel参数设置", nullptr},
    {"frmExcelReplace", "0614", "Excel替换", nullptr},
    {"frmUnitZWWLTotal", "0906", "帐务往来总帐", nullptr},
    // The upgrade gives this entry the code 1051 a second time; a new
    // database keeps codes unique.
    {"frmPrsInsureSearch", "1054", "人员保险信息查询", "021"},
    {"frmPrsRetireSearch", "1052", "退休人员查询", "51"},
    {"frmPrsRetire", "0408", "人员退休登记", nullptr},
    {"frmUnitMonthDZDSearch", "1053", "保险台帐查询", "021"},
    {"frmUnitFeeInOutEffect", "09021", "财务收费确认", nullptr},
    {"frmInsureSubTypeBili", "1300093", "保险子类型设置", nullptr},
    {"frmInsureSet", "130009", "保险名称参数设置", nullptr},
};

// The finance entries in their sub-folders, each folder's everyday work
// first and its queries after it.
struct Placed {
    const char* key;
    // Replaces only the parent; the code is still numbered within the folder that the key table
    // names.
    const char* folder;
};

// Row order sets the order inside each sub-folder. Entries with a fixed code take no number: in
// 0991, frmUnitFeeInOut gets 01 and frmUnitPrsFeeRecv 02, frmUnitFeeInOutEffect is passed over,
// and frmUnitMonthFee gets 03.
constexpr Placed kFinance[] = {
    {"frmUnitFeeInOut", "0991"}, {"frmUnitPrsFeeRecv", "0991"}, {"frmUnitFeeInOutEffect", "0991"},
    {"frmUnitMonthFee", "0991"}, {"frmUnitMonthFeeNo", "0991"}, {"frmUnitShoutPayNoPayList", "0991"},
    {"FrmShoutPay", "0991"}, {"FrmShoutPayDiff", "0991"}, {"frmUnitFuliFeeOut", "0991"},
    {"frmUnitInOutBalance", "0991"}, {"frmUnitInOutInCome", "0991"}, {"frmUnitFeeRecvSearch", "0991"},
    {"frmUnitFeeRegSearch", "0991"}, {"frmUnitFeeSearch", "0991"}, {"frmUnitFeeSortSearch", "0991"},
    {"frmFuliSearch", "0991"}, {"frmServiceTypeSet", "0991"},
    {"frmPrsFeeIn", "0992"}, {"frmPrsFeeInEffect", "0992"}, {"frmPrsFeeUpReg", "0992"}, {"frmPrsFeeUp", "0992"},
    {"frmPrsFeeInOutSearch", "0992"}, {"frmPrsFeeRecvSearch", "0992"}, {"frmPrsFeeRegSearch", "0992"},
    {"frmPrsFeeUpSearch", "0992"},
    {"frmUnitZWWL8", "0993"}, {"frmUnitZWWL9", "0993"}, {"frmUnitZWWLTotal", "0993"}, {"frmUnitZWWL8Search", "0993"},
    {"frmUnitZWWL9Search", "0993"}, {"frmNShutPaySearch", "0993"}, {"frmYShutPaySearch", "0993"},
    {"frmInvoiceCreate", "0994"}, {"frmInvoiceSearch", "0994"},
    {"frmUnitMonthKPICreate", "0995"}, {"frmMonthInsureFeeKPICreate", "0995"}, {"frmUnitCountCreate", "0995"},
    {"frmUnitMonthDZD", "0995"}, {"frmUnitMonthKPISearch", "0995"}, {"frmUnitMonthFeeKPI", "0995"},
    {"frmMonthInsureFeeKPI", "0995"}, {"frmUnitMonthPrsKPI", "0995"}, {"frmUnitCountSearch", "0995"},
    {"frmUnitInsureSearch", "0995"}, {"frmUnitChangeSearch", "0995"},
};

// Keeps nullptr apart from "": a null string in itemindex ends up as SQL NULL when the row is
// written.
QString U(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Everyday entries first: new records, then the other work, then the
// queries and statistics.
int EntryRank(const QString& name)
{
    // Tested before the query words, so a name that starts this way ranks 0 even if it also
    // contains 查询.
    if (name.startsWith(QStringLiteral("新增")))
        return 0;
    // The words count anywhere in the name, so 保险月汇总查询 would rank 2.
    for (const char* q : {"查询", "统计", "汇总"})
        if (name.contains(QString::fromUtf8(q)))
            return 2;
    return 1;
}

}  // namespace

// Works in three passes: folders, then one row per module key with its code and parent, then the
// item numbers, which can only be given once all entries of a folder are known.
std::vector<ModuleRegistryRow> ModuleRegistryRows(const QStringList& kindNames)
{
    std::vector<ModuleRegistryRow> rows;
    QHash<QString, const Folder*> folders;
    // Every code handed out or reserved so far; the numbering below skips them.
    QSet<QString> used;
    for (const Folder& f : kFolders) {
        ModuleRegistryRow r;
        r.amcode = U(f.code);
        r.pamcode = U(f.parent);
        r.amname = U(f.name);
        if (r.amname.isEmpty()) {  // the kind folders carry the kind's name
            // Code 0203 gives k = 3 and so kindNames.at(2). A list that is too short, or a blank
            // name, falls back to 险种A03.
            const int k = r.amcode.right(1).toInt();
            r.amname = k - 1 < kindNames.size() && !kindNames.at(k - 1).trimmed().isEmpty()
                           ? kindNames.at(k - 1).trimmed()
                           : QStringLiteral("险种A0%1").arg(k);
        }
        r.showposition = U(f.showposition);
        r.itemindex = U(f.itemindex);
        // Folders get 9; entries keep the default 10 from ModuleRegistryRow.
        r.iconIndex = 9;
        rows.push_back(r);
        folders.insert(r.amcode, &f);
        used.insert(r.amcode);
    }
    // All fixed codes are reserved before any key is numbered. Otherwise a key that comes earlier
    // in the table could be given a code that belongs to a fixed entry further down.
    QHash<QString, const Fixed*> fixed;
    for (const Fixed& x : kFixed) {
        fixed.insert(modkeys::UpperAscii(U(x.key)), &x);
        used.insert(U(x.amcode));
    }

    // The position counts through the whole table, not per folder; only the relative order matters
    // when a folder is sorted.
    QHash<QString, int> placed;  // finance key -> position in kFinance
    for (int i = 0; i < int(std::size(kFinance)); ++i)
        placed.insert(modkeys::UpperAscii(U(kFinance[i].key)), i);

    // Counted by the key's own folder, not by the finance sub-folder it is shown in, so a key of
    // folder 09 placed in 0991 still gets a code beginning with 09.
    QHash<QString, int> seq;  // last number given per folder
    struct Ordered {
        // An index rather than a pointer, because rows may reallocate while it grows. It is taken
        // just before the push_back, so rows.size() is the place the new row will have.
        size_t row;
        int rank, position;
    };
    QHash<QString, std::vector<Ordered>> toOrder;   // per folder, the entries numbered below
    for (const modkeys::ModuleKey& m : modkeys::ModuleKeyTable()) {
        // Every key's folder must be listed in kFolders: value() gives nullptr for an unknown
        // code, the assertion checks this in debug builds only, and f is dereferenced below.
        const Folder* f = folders.value(m.folder);
        Q_ASSERT(f);
        ModuleRegistryRow r;
        r.amfile = m.key;
        r.showposition = U(f->showposition);
        const auto place = placed.constFind(modkeys::UpperAscii(m.key));
        const QString parent = place != placed.constEnd() ? U(kFinance[place.value()].folder) : m.folder;
        // A fixed entry keeps its table values, including a null item index, and takes part in
        // neither the numbering nor the sorting.
        if (const Fixed* x = fixed.value(modkeys::UpperAscii(m.key))) {
            r.amcode = U(x->amcode);
            r.pamcode = parent;
            r.amname = U(x->amname);
            r.itemindex = U(x->itemindex);
        } else {
            // A reference into seq, so the count carries on with the next key of this folder. A
            // new folder starts at 0 and its first try is 1.
            int& n = seq[m.folder];
            // Skips taken codes: in folder 0201, number 13 would give 020113, which is reserved,
            // so the key gets 020114. Under 02 itself the sub-folders occupy 0201 to 0209, so the
            // first free code is 0210.
            do {
                ++n;
                r.amcode = m.folder + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            } while (used.contains(r.amcode));
            used.insert(r.amcode);
            r.pamcode = parent;
            r.amname = m.name;
            // Per-kind entries take their index straight from the code number, so 020114 gets A14.
            // Others wait for the sort, where finance entries share rank 0 and follow their table
            // position.
            if (f->perKind)
                r.itemindex = QStringLiteral("A%1").arg(n, 2, 10, QLatin1Char('0'));
            else
                toOrder[parent].push_back({rows.size(), place != placed.constEnd() ? 0 : EntryRank(r.amname),
                                           place != placed.constEnd() ? place.value() : n});
        }
        rows.push_back(r);
    }
    // The hash yields folders in no fixed order, which does no harm because each one is sorted and
    // numbered by itself.
    for (auto it = toOrder.begin(); it != toOrder.end(); ++it) {
        std::vector<Ordered>& entries = it.value();
        std::stable_sort(entries.begin(), entries.end(), [](const Ordered& a, const Ordered& b) {
            return a.rank != b.rank ? a.rank < b.rank : a.position < b.position;
        });
        // Numbers restart at 01 in each folder and are written back through the saved row index.
        for (size_t i = 0; i < entries.size(); ++i)
            rows[entries[i].row].itemindex = QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'));
    }
    return rows;
}

namespace {

// Returns false at the first failing statement and opens no transaction itself, so what becomes of
// rows already written is up to the caller.
bool SeedModuleRegistry(QSqlDatabase& db, QString* error)
{
    auto fail = [error](const QSqlQuery& q) {
        if (error)
            *error = q.lastError().text();
        return false;
    };
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from A_Module")))
        return fail(q);
    // A single existing row is enough to stop here. This counts as success, and no rights are
    // added either.
    if (q.next() && q.value(0).toInt() > 0)
        return true;  // the registry exists: it is the administrator's now

    QStringList kindNames;
    for (int k = 1; k <= 6; ++k) {
        // A failed query or a missing kind adds an empty name, so the list keeps six places and
        // each name stays at its kind's position.
        QSqlQuery n(db);
        n.prepare(QStringLiteral("select InsureName from D_InsureType where InsureID=?"));
        n.addBindValue(QStringLiteral("A0%1").arg(k));
        kindNames << ((n.exec() && n.next()) ? n.value(0).toString() : QString());
    }

    QSqlQuery ins(db);
    if (!ins.prepare(QStringLiteral(
            "insert into A_Module (sign,AMCODE,AMName,AMFile,PAMCODE,IconIndex,showposition,if_visible,ItemIndex,"
            "if_toolbar) values ('1',?,?,?,?,?,?,'1',?,'0')")))
        return fail(ins);
    // The code is bound twice, once for the new row and once for the existence test. A grant that
    // group 000 already has for that code is left as it is.
    QSqlQuery right(db);
    if (!right.prepare(QStringLiteral(
            "insert into A_UseLevel (Grp_Code,AMCODE,Permission) select '000',?,'1111' where not exists "
            "(select 1 from A_UseLevel where Grp_Code='000' and AMCODE=?)")))
        return fail(right);
    for (const ModuleRegistryRow& r : ModuleRegistryRows(kindNames)) {
        // Values bind by position and must follow the column list in the insert. After each exec()
        // binding starts again at the first placeholder, so one prepared statement serves all
        // rows.
        ins.addBindValue(r.amcode);
        ins.addBindValue(r.amname);
        ins.addBindValue(r.amfile);
        ins.addBindValue(r.pamcode);
        ins.addBindValue(r.iconIndex);
        ins.addBindValue(r.showposition);
        // In Qt 6 a QVariant holding a null QString is not itself null, so a null variant of
        // string type is built explicitly for entries without an index.
        ins.addBindValue(r.itemindex.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r.itemindex));
        if (!ins.exec())
            return fail(ins);
        right.addBindValue(r.amcode);
        right.addBindValue(r.amcode);
        if (!right.exec())
            return fail(right);
    }
    return true;
}

}  // namespace

void DeclareModuleRegistrySeed(schema::Schema& s)
{
    s.seed(QStringLiteral("module registry"), QStringLiteral("A_Module"), SeedModuleRegistry);
    // Registries seeded by earlier builds spelt four keys of the agency data
    // windows short ("..._HangZho", "..._SouZho").
    s.seed(QStringLiteral("module registry: agency data keys"), [](QSqlDatabase& db, QString* error) {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("update A_Module set AMFile=? where AMFile=?")))
            return false;
        for (const char* key : {"frmA01RecvData_HangZho", "frmA01RecvData_SouZho", "frmA01RecvDataCheck_HangZho",
                                "frmA01RecvDataCheck_SouZho"}) {
            // The new spelling fills the set clause and the old one the where clause, so the
            // binding order matters. The match is on the whole key, so a second run finds nothing
            // to change, and an update that hits no row still succeeds.
            q.addBindValue(QString::fromLatin1(key) + QLatin1Char('u'));
            q.addBindValue(QString::fromLatin1(key));
            if (!q.exec()) {
                if (error)
                    *error = q.lastError().text();
                return false;
            }
        }
        return true;
    });
}
