/*
 * Checks the table that maps a form key to the window it opens, with its folder, insurance kind
 * and first writes. ModuleKeyTable() yields the whole table and FindModuleKey() one row of it; the
 * first test ties the two together by comparing pointers. The later tests pin chosen rows: lookups
 * that must hit or miss, rows for one insurance kind, and rows that open in a special way. No test
 * changes the table, so their order is free.
 */
#include "shell/module_keys.h"
#include "test_support.h"

#include <QSet>

using namespace modkeys;

class TestModuleKeys : public QObject
{
    Q_OBJECT
private slots:
    void everyKeyResolvesToExactlyOneEntry()
    {
        // Taken by reference because the loop compares row addresses with what FindModuleKey
        // returns; a copied table would have other addresses. The fixed 438 means that a row added
        // or removed needs the same change here.
        const auto& table = ModuleKeyTable();
        QCOMPARE(int(table.size()), 438);
        QSet<QString> seen;
        for (const ModuleKey& m : table) {
            const QString up = UpperAscii(m.key);
            // Keys that differ only in letter case count as duplicates, since the lookup could not
            // tell them apart: frmUnit and FRMUNIT both become FRMUNIT.
            QVERIFY2(!seen.contains(up), qPrintable(m.key));
            seen.insert(up);
            // The key itself, all upper case and all lower case reach this entry.
            QCOMPARE(FindModuleKey(m.key), &m);
            QCOMPARE(FindModuleKey(up), &m);
            QCOMPARE(FindModuleKey(m.key.toLower()), &m);
            int matches = 0;
            for (const ModuleKey& other : table)
                if (UpperAscii(other.key) == up)
                    ++matches;
            QCOMPARE(matches, 1);
            QVERIFY2(!m.folder.isEmpty() && !m.name.isEmpty(), qPrintable(m.key));
            if (m.opening == Opening::Mdi || m.opening == Opening::Modal)
                QVERIFY2(m.windowClass.startsWith(QLatin1Char('T')), qPrintable(m.key));
            if (m.opening == Opening::Modal)
                QVERIFY2(m.setup.isEmpty(), qPrintable(m.key));   // modal windows apply their values themselves
        }
    }

    void lookupIsExactApartFromLetterCase_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // An empty expected value stands for no row found. Otherwise it is the key as the table
        // spells it, so FRMunit must give back frmUnit.
        QTest::newRow("mixed case") << "FRMunit" << "frmUnit";
        QTest::newRow("gzff lower") << "frmgzff" << "frmGZFF";
        // Blanks are not trimmed: a single one at either end is enough to miss.
        QTest::newRow("trailing blank") << "frmUnit " << "";
        QTest::newRow("leading blank") << " frmUnit" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks") << "   " << "";
        QTest::newRow("unknown") << "frmNothing" << "";
        QTest::newRow("A03 has no check key") << "frmA03PrsAppCheck" << "";
        QTest::newRow("book family A02") << "frmA02InsureBookManage" << "";
    }
    void lookupIsExactApartFromLetterCase()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const ModuleKey* m = FindModuleKey(key);
        if (expected.isEmpty())
            QVERIFY(m == nullptr);
        else {
            QVERIFY(m != nullptr);
            QCOMPARE(m->key, expected);
        }
    }

    void perKindRowsCarryKindCaptionAndSetUp_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("captionFirst");
        QTest::addColumn<QString>("setup");
        QTest::newRow("new A02") << "frmA02NewPrsApp" << "TfrmInsureNewPrsApp" << "A02" << true << "InitInsureType";
        QTest::newRow("new A04 own class") << "frmA04NewPrsApp" << "TfrmInsureA04NewPrsApp" << "A04" << true << "InitInsureType";
        QTest::newRow("BK A03 kind first") << "frmA03InsureMonthBK" << "TfrmInsureMonthBK" << "A03" << false << "InitInsureType";
        QTest::newRow("person modal") << "frmPrsA05" << "TfrmPrsInsureSet" << "A05" << true << "";
        QTest::newRow("person A04 modal") << "frmPrsA04" << "TfrmPrsInsureA04Set" << "A04" << true << "";
        QTest::newRow("recv modal") << "frmA06InsureMonthRecvData" << "TfrmInsureMonthRecvData" << "A06" << false << "";
    }
    void perKindRowsCarryKindCaptionAndSetUp()
    {
        QFETCH(QString, key);
        QFETCH(QString, cls);
        QFETCH(QString, kind);
        QFETCH(bool, captionFirst);
        QFETCH(QString, setup);
        const ModuleKey* m = FindModuleKey(key);
        QVERIFY(m);
        QCOMPARE(m->windowClass, cls);
        QCOMPARE(m->insureKind, kind);
        QVERIFY(m->isPerKind());
        QCOMPARE(int(m->writes.size()), 2);
        // captionFirst gives the place of the KindCaption write, and the edtInsureType write takes
        // the other place. For frmA03InsureMonthBK it is false, so writes[1] is the caption and
        // writes[0] puts A03 into the edit. The size check has to come first, as both indexes are
        // read.
        const Write& first = m->writes[captionFirst ? 0 : 1];
        const Write& second = m->writes[captionFirst ? 1 : 0];
        QCOMPARE(first.op, WriteOp::KindCaption);
        QCOMPARE(second.op, WriteOp::Text);
        QCOMPARE(second.target, QStringLiteral("edtInsureType"));
        QCOMPARE(second.value, kind);
        QCOMPARE(m->setup, setup);
    }

    void choosersAndSpecialRows()
    {
        const ModuleKey* a00 = FindModuleKey(QStringLiteral("frmA00NewPrsApp"));
        // A chooser row names a window but writes nothing to it, whereas frmA02NewPrsApp opens the
        // same class with two writes.
        QVERIFY(a00 && a00->isChooser() && a00->writes.empty());
        QCOMPARE(a00->windowClass, QStringLiteral("TfrmInsureNewPrsApp"));
        QVERIFY(FindModuleKey(QStringLiteral("frmA00PrsAppBrower"))->adminAllKinds);
        QVERIFY(!FindModuleKey(QStringLiteral("frmA00PrsAppConfirm"))->adminAllKinds);
        // Two keys may share one window class; only the key has to be unique.
        QCOMPARE(FindModuleKey(QStringLiteral("frmInsureType"))->windowClass, QStringLiteral("TfrmJFJX"));
        QCOMPARE(FindModuleKey(QStringLiteral("frmJFJX"))->windowClass, QStringLiteral("TfrmJFJX"));
        QCOMPARE(FindModuleKey(QStringLiteral("frmGZStat"))->windowClass, QStringLiteral("TfrmGZPrsAVGSearch"));
        const ModuleKey* imp = FindModuleKey(QStringLiteral("FrmImport"));
        QVERIFY(imp->writes.empty() && imp->setup.isEmpty());
        const ModuleKey* zw = FindModuleKey(QStringLiteral("frmUnitZWWL9"));
        QCOMPARE(zw->opening, Opening::Modal);
        // front() and back() pin both ends of the order: the caption comes first, edtRegType comes
        // last.
        QCOMPARE(zw->writes.front().op, WriteOp::Caption);
        QCOMPARE(zw->writes.back().target, QStringLiteral("edtRegType"));
        QCOMPARE(zw->writes.back().value, QStringLiteral("9"));
        QCOMPARE(FindModuleKey(QStringLiteral("frmCSChange"))->opening, Opening::External);
        QCOMPARE(FindModuleKey(QStringLiteral("close"))->opening, Opening::Command);
        QVERIFY(FindModuleKey(QStringLiteral("frm_AboutBox"))->ownerless);
    }
};

// The Q_OBJECT class lives in a .cpp file, so the moc output has to be included here, after the
// class; without it the meta-object code is missing at link time.
CORVANE_TEST_MAIN(TestModuleKeys)
#include "test_module_keys.moc"
