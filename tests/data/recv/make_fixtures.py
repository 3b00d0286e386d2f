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

# The pension tool: four 83-byte records of account 00617204, month 202503;
# the first and the last are not stored.
pension = [
    rec83("00617204", "202503", "00000000", "00000000", "首记录", "0", "0", "0", "0", "0"),
    rec83("00617204", "202503", "20000001", "E2000001", "孙一", "4000", "4000", "800", "320", "0"),
    rec83("00617204", "202503", "20000002", "E2000002", "周二", "3500.5", "3500.50", "700.10", "280.04", "0"),
    rec83("00617204", "202503", "99999999", "99999999", "末记录", "0", "0", "0", "0", "0"),
]
with open("pension_4.txt", "wb") as f:
    f.write(b"\r\n".join(pension))


def pipe(*fields):
    return "|".join(fields).encode("gbk")


# The medical tool: a header, a 15-digit identity number, an empty line, an
# 18-digit number without a base.
medical = [
    pipe("中心代码", "个人编码", "单位编码", "身份证号", "IC卡号", "工号", "姓名", "性别", "出生", "人员类别",
         "财政拨款", "职工属地", "地址", "参加工作日期", "退休日期", "缴费基数", "公务员"),
    pipe("1301", "M0000001", "4400912", "440303820417263", "IC01", "E01", "钱三", "男", "1982/04/17", "在职",
         "否", "本地", "长安区1/2号", "2004/07/01", "", "5200.00", "否"),
    b"",
    pipe("1301", "M0000002", "4400912", "130104198805232017", "IC02", "E02", "吴四", "女", "1988/05/23", "在职",
         "否", "本地", "桥西区", "2010/09/01", "", "", "否"),
]
with open("medical_4.txt", "wb") as f:
    f.write(b"\r\n".join(medical) + b"\r\n")
