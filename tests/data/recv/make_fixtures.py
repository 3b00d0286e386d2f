#!/usr/bin/env python3
"""Writes the GBK fixtures of the city agency's fixed-width file and the
spreadsheet receipt tests. Run from this folder; the files are committed."""


def amount(v):
    return f"{v:>9}"[:9]


def rec83(unit, month, prs, emp, name, wage, base, upay, ppay, join):
    name_b = name.encode("gbk")
    name_b = name_b + b" " * (8 - len(name_b))
    head = (unit + month + prs + emp).encode("ascii")
    tail = "".join(amount(x) for x in (wage, base, upay, ppay, join)).encode("ascii")
    r = head + name_b + tail
    assert len(r) == 83, len(r)
    return r


def rec94(unit6, month, prs, emp, name, wage, base, count, upay, ppay, join, flag):
    name_b = name.encode("gbk")
    name_b = name_b + b" " * (8 - len(name_b))
    r = ((unit6 + month + prs + emp).encode("ascii") + name_b +
         (amount(wage) + amount(base) + count + " " * 9 + amount(upay) + amount(ppay) + amount(join) + flag + " ")
         .encode("ascii"))
    assert len(r) == 94, len(r)
    return r


rows = [
    rec94("731205", "202407", "00000001", "E0000001", "首记录", "0", "0", "01", "0", "0", "0", "1"),
    rec94("731205", "202407", "10000001", "E0000011", "李春兰", " 4870.5", "4870.50", "01", "974.10", "389.64", "0", "1"),
    rec94("731205", "202407", "10000002", "E0000012", "王五", "3000", "3000", "01", "600", "240", "87.6", "1"),
    rec83("00731205", "202407", "10000003", "E0000013", "赵六", "2500", "2500", "500", "200", "0"),
    rec94("731205", "202407", "99999999", "E9999999", "末记录", "0", "0", "01", "0", "0", "0", "1"),
]
with open("city_5.txt", "wb") as f:
    f.write(b"\r\n".join(rows) + b"\r\n")
