#pragma once
// Seeded damage to spreadsheet files for the import fuzz tests: cut short,
// bytes changed, BIFF records and zip entries damaged, XML parts changed.
#include <QByteArray>
#include <QList>

#include <iterator>
#include <random>

namespace zipparts {

class Mutator
{
public:
    explicit Mutator(quint32 seed) : m_rng(seed) {}
    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    char byte() { return char(pick(256)); }

    QByteArray truncate(QByteArray b)
    {
        b.truncate(pick(int(b.size())));
        return b;
    }
    QByteArray flip(QByteArray b, int from = 0)
    {
        for (int n = 1 + pick(8); n > 0 && b.size() > from; --n)
            b[from + pick(int(b.size()) - from)] = byte();
        return b;
    }
    // BIFF records after the compound file's header: a record's type or
    // length changed, or its body overwritten with large values.
    QByteArray biffRecord(QByteArray b, int streamStart)
    {
        int pos = streamStart, k = pick(80);
        while (k-- > 0 && pos + 4 <= b.size()) {
            const int len = quint8(b[pos + 2]) | (quint8(b[pos + 3]) << 8);
            if (pos + 4 + len > b.size())
                break;
            pos += 4 + len;
        }
        if (pos + 4 > b.size())
            return flip(b, streamStart);
        switch (pick(3)) {
        case 0:   // the length
            b[pos + 2] = pick(2) ? char(0xFF) : byte();
            b[pos + 3] = pick(2) ? char(0xFF) : char(0);
            break;
        case 1:   // the type
            b[pos] = byte();
            b[pos + 1] = pick(2) ? char(0) : byte();
            break;
        default:   // counts, rows, columns and indexes in the body
            for (int i = 4; i < 12 && pos + i < b.size(); ++i)
                b[pos + i] = pick(2) ? char(0xFF) : byte();
            break;
        }
        return b;
    }
    // A zip entry's local or central header: sizes, checksum, method, name
    // length, or bytes of its compressed data.
    QByteArray zipEntry(QByteArray b)
    {
        QList<int> heads;
        for (int at = b.indexOf("PK"); at >= 0; at = b.indexOf("PK", at + 2))
            heads << at;
        if (heads.isEmpty())
            return flip(b);
        const int at = heads[pick(int(heads.size()))];
        const int field = pick(5);
        const int offsets[] = {8, 14, 18, 22, 26};   // method, crc, sizes, name length (local header)
        const int off = at + offsets[field];
        for (int i = 0; i < 4 && off + i < b.size(); ++i)
            b[off + i] = pick(3) ? byte() : char(0xFF);
        if (pick(2))   // and the entry's data
            for (int i = 0; i < 6; ++i) {
                const int p = at + 30 + pick(200);
                if (p < b.size())
                    b[p] = byte();
            }
        return b;
    }
    // An XML part of the package: characters changed, cut, or an attribute
    // given an odd value.
    QByteArray xml(QByteArray x)
    {
        static const char* const odd[] = {"XFD1048576", "A0", "-1", "99999999999", "", "1e308", "s", "inlineStr",
                                          "b", "e", "str", "K1048577"};
        switch (pick(3)) {
        case 0:
            return flip(x);
        case 1:
            return truncate(x);
        default: {
            const int at = x.indexOf("=\"", pick(int(x.size())));
            const int end = at < 0 ? -1 : x.indexOf('"', at + 2);
            if (end > 0)
                x.replace(at + 2, end - at - 2, odd[pick(int(std::size(odd)))]);
            return x;
        }
        }
    }

private:
    std::mt19937 m_rng;
};

}  // namespace zipparts
