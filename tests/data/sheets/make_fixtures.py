#!/usr/bin/env python3
"""Writes the small spreadsheet files the spreadsheet tests read.

Only the standard library is used: the .xlsx files are zip archives of
hand-written XML, the .xls file is a BIFF8 workbook stream inside a compound
file written byte by byte. Run it from any folder; the files land beside it.
The generated files are committed, so the tests need no Python.

    book.xls / book.xlsx   the same cells in both formats (import fixture)
    ids.xlsx               identity numbers held as numbers in several forms
    template.xlsx          a formatted template with parameter names in cells
    formulas.xls           BIFF8 in a stream named "WORKBOOK": cached formula
                           results, error and boolean cells, shared strings
                           across CONTINUE, an embedded chart, a chart sheet,
                           a cell outside DIMENSIONS, elapsed times, midnight
    times.xlsx             the time and error cells of formulas.xls as .xlsx
    filepass.xls           a workbook that says it is encrypted
    gbk5.xls               BIFF5, code page 936, 1904 date system
    mac5.xls               BIFF5, Mac Roman code page
    biff2.xls              a bare BIFF2 worksheet (no compound file)
    date1904.xlsx          1904 dates, with an x15:workbookPr in extLst
    strict.xlsx            the strict namespace with t="d" dates
    backslash.xlsx         zip entry names written with backslashes
    badcrc.xlsx            a sheet part whose checksum does not match
    persons.xls / persons.xlsx
                           the person import's sheet in both formats: a
                           header row, then a blank key, a key of 17
                           characters, a stored person's key and two new
                           persons (name in column J, key in K)
    ldsc.xls / .xlsx       partial person data: identity numbers and three columns
    changes.xls / .xlsx    insurance changes: client, name, identity number, sex
    units.xls / .xlsx      client companies in the fixed layout of 32 columns
    unitmap.xls / .xlsx    client companies read through the column map
    wages.xls / .xlsx      a client's wage sheet: a header row, then key in B,
                           name in C, gross wage in D (a number, a text
                           number, a blank key, a blank gross wage)
    recommend.xls / .xlsx  a supplier's recommendation in the fixed layout of
                           ten columns: a mobile phone held as a number, a
                           15-digit key, a blank row, a key of 17 characters
    sparse.xlsx            two cells, in A1 and XFD100000: a small file whose
                           used rectangle is far over the cell cap
"""
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# The cells of the import fixture, row by row: (kind, value).
#   s = text, n = number, d = date serial with a date style
BOOK_ROWS = [
    [("s", "身份证号"), ("s", "个人编号"), ("s", "姓名"), ("s", "金额"), ("s", "日期")],
    [("n", 110105194901010000.0), ("s", "P001"), ("s", "张三"), ("n", 2345.25), ("d", 39668)],
    [("s", "11010519490101003X"), ("n", 12), ("s", "O'Neil"), ("n", -0.5), None],
    [("s", "110105194901010000"), None, ("s", "李四"), ("n", 100), ("d", 40179)],
]
BOOK_SHEET = "人员"
SECOND_SHEET = "备注"
SECOND_ROWS = [[("s", "说明")]]


def col_name(c):
    s = ""
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


def xml_escape(t):
    return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


# ---------------------------------------------------------------------------
# .xlsx

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>{sheets}<Override PartName="/xl/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>"""

ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>"""

APP = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"><Application>Microsoft Excel</Application></Properties>"""

CORE = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:creator>corvane</dc:creator></cp:coreProperties>"""

THEME = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office"><a:themeElements><a:clrScheme name="Office"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2><a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2><a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4><a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6><a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Cambria"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme><a:fmtScheme name="Office"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:fillStyleLst><a:lnStyleLst><a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="25400"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="38100"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>"""

# cellXfs: 0 General, 1 date (built-in 14), 2 bold with a border and fill,
# 3 Chinese long date (custom 176), 4 money 0.00 (built-in 2)
STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="176" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;;@"/></numFmts><fonts count="2"><font><sz val="11"/><name val="宋体"/><family val="2"/><charset val="134"/></font><font><b/><sz val="14"/><color rgb="FFC00000"/><name val="黑体"/><family val="3"/><charset val="134"/></font></fonts><fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill></fills><borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><left style="thin"><color indexed="64"/></left><right style="thin"><color indexed="64"/></right><top style="thin"><color indexed="64"/></top><bottom style="thin"><color indexed="64"/></bottom><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="5"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1"><alignment horizontal="center"/></xf><xf numFmtId="176" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/><xf numFmtId="2" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/></cellXfs><cellStyles count="1"><cellStyle name="常规" xfId="0" builtinId="0"/></cellStyles><dxfs count="0"/><tableStyles count="0" defaultTableStyle="TableStyleMedium9" defaultPivotStyle="PivotStyleLight16"/></styleSheet>"""

NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
NS_R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def workbook_xml(names, active=0):
    sheets = "".join(
        '<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (xml_escape(n), i + 1, i + 1) for i, n in enumerate(names))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<workbook xmlns="%s" xmlns:r="%s"><workbookPr defaultThemeVersion="124226"/>'
            '<bookViews><workbookView xWindow="240" yWindow="15" windowWidth="16095" windowHeight="9660" activeTab="%d"/></bookViews>'
            '<sheets>%s</sheets><calcPr calcId="125725"/></workbook>') % (NS_MAIN, NS_R, active, sheets)


def workbook_rels(n, extra=""):
    rels = "".join(
        '<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet%d.xml"/>'
        % (i + 1, i + 1) for i in range(n))
    rels += ('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml"/>'
             '<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
             '<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>') % (n + 1, n + 2, n + 3)
    rels += extra
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>') % rels


def shared_strings_xml(strings, extra_si=()):
    items = "".join("<si><t>%s</t></si>" % xml_escape(s) for s in strings) + "".join(extra_si)
    n = len(strings) + len(extra_si)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>') % (NS_MAIN, n, n, items)


def sheet_xml(rows_xml, extra_before="", extra_after="", dim="A1"):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<worksheet xmlns="%s" xmlns:r="%s" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
            'xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac" mc:Ignorable="x14ac">'
            '<dimension ref="%s"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>'
            '<sheetFormatPr defaultRowHeight="13.5" x14ac:dyDescent="0.15"/>%s<sheetData>%s</sheetData>%s'
            '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>') % (
                NS_MAIN, NS_R, dim, extra_before, rows_xml, extra_after)


def put(z, name, data):
    # a fixed time stamp keeps the generated files identical from run to run
    info = zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0))
    info.compress_type = zipfile.ZIP_DEFLATED
    z.writestr(info, data)


def write_xlsx(path, sheet_names, sheets, strings, extra_si=(), active=0, extra_parts=(), extra_overrides="",
               extra_rels=""):
    overrides = extra_overrides + "".join(
        '<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        % (i + 1) for i in range(len(sheets)))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        put(z, "[Content_Types].xml", CONTENT_TYPES.format(sheets=overrides))
        put(z, "_rels/.rels", ROOT_RELS)
        put(z, "docProps/app.xml", APP)
        put(z, "docProps/core.xml", CORE)
        put(z, "xl/workbook.xml", workbook_xml(sheet_names, active))
        put(z, "xl/_rels/workbook.xml.rels", workbook_rels(len(sheets), extra_rels))
        put(z, "xl/theme/theme1.xml", THEME)
        put(z, "xl/styles.xml", STYLES)
        put(z, "xl/sharedStrings.xml", shared_strings_xml(strings, extra_si))
        for i, s in enumerate(sheets):
            put(z, "xl/worksheets/sheet%d.xml" % (i + 1), s)
        for name, data in extra_parts:
            put(z, name, data)


def number_text(v):
    # Excel keeps 15 significant digits and writes large values with an exponent.
    if isinstance(v, float) and abs(v) >= 1e15:
        return ("%.14E" % v).replace("E+", "E+").rstrip("0")
    if float(v).is_integer():
        return str(int(v))
    return repr(v)


def rows_to_xml(rows, strings, date_style=1, inline_rows=()):
    out = []
    for r, row in enumerate(rows):
        cells = []
        for c, cell in enumerate(row):
            if cell is None:
                continue
            kind, v = cell
            ref = col_name(c) + str(r + 1)
            if kind == "s" and r in inline_rows:
                cells.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, xml_escape(v)))
            elif kind == "s":
                if v not in strings:
                    strings.append(v)
                cells.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, strings.index(v)))
            elif kind == "n":
                cells.append('<c r="%s"><v>%s</v></c>' % (ref, number_text(v)))
            elif kind == "d":
                cells.append('<c r="%s" s="%d"><v>%d</v></c>' % (ref, date_style, v))
        out.append('<row r="%d">%s</row>' % (r + 1, "".join(cells)))
    return "".join(out)


def make_book_xlsx():
    strings = []
    # the last data row uses inline strings, as some generators write them
    rows = rows_to_xml(BOOK_ROWS, strings, inline_rows=(3,))
    second = rows_to_xml(SECOND_ROWS, strings)
    write_xlsx(os.path.join(HERE, "book.xlsx"), [BOOK_SHEET, SECOND_SHEET],
               [sheet_xml(rows, dim="A1:E4"), sheet_xml(second)], strings)


def make_ids_xlsx():
    # Column A: the identity number as stored by different writers; column B
    # the same number as text. Row 5 holds a phonetic run that is not text.
    strings = ["110105194901010000", "11010519490101003X"]
    rich = ('<si><r><t>王</t></r><r><rPr><b/></rPr><t xml:space="preserve">五 </t></r>'
            '<rPh sb="0" eb="1"><t>ワン</t></rPh><phoneticPr fontId="1"/></si>')
    rows = ('<row r="1"><c r="A1"><v>1.1010519490101E+17</v></c><c r="B1" t="s"><v>0</v></c></row>'
            '<row r="2"><c r="A2"><v>110105194901010000</v></c><c r="B2" t="s"><v>0</v></c></row>'
            '<row r="3"><c r="A3"><v>440301199001011234</v></c><c r="B3" t="str"><f>"44030119900101123"&amp;"4"</f><v>440301199001011234</v></c></row>'
            '<row r="4"><c r="A4" t="n"><v>1.10105194901010E+17</v></c><c r="B4" t="s"><v>1</v></c></row>'
            '<row r="5"><c r="A5" t="s"><v>2</v></c><c r="B5" t="b"><v>1</v></c></row>'
            '<row r="6"><c r="A6" s="3"><v>39668.5</v></c><c r="B6"><v>0.30000000000000004</v></c></row>')
    write_xlsx(os.path.join(HERE, "ids.xlsx"), ["ids"], [sheet_xml(rows, dim="A1:B6")], strings, extra_si=[rich])


def make_template_xlsx():
    # A formatted template: merged title, column widths, row height, styled
    # cells holding parameter names (shared and inline), a formula, a cell
    # that names no parameter and one holding only blanks.
    strings = ["单位名称", "报表日期：", "合计", "   ", "不是参数"]
    rows = ('<row r="1" spans="1:4" ht="24" customHeight="1">'
            '<c r="A1" s="2" t="s"><v>0</v></c><c r="B1" s="2"/><c r="C1" s="2"/><c r="D1" s="2"/></row>'
            '<row r="2" spans="1:4"><c r="A2" t="s"><v>1</v></c><c r="B2" s="3" t="inlineStr"><is><t>制表日期</t></is></c>'
            '<c r="C2" t="s"><v>3</v></c><c r="D2" t="s"><v>4</v></c></row>'
            '<row r="3" spans="1:4"><c r="A3" t="s"><v>2</v></c><c r="B3" s="4" t="inlineStr"><is><t>单位人数</t></is></c>'
            '<c r="C3" s="4"><f>B3*2</f><v>0</v></c></row>'
            '<row r="5" spans="1:4"><c r="B5" s="4"><v>12.5</v></c></row>')
    cols = '<cols><col min="1" max="1" width="18.625" customWidth="1"/><col min="2" max="2" width="30" customWidth="1"/></cols>'
    merge = '<mergeCells count="1"><mergeCell ref="A1:D1"/></mergeCells>'
    calc_chain = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                  '<calcChain xmlns="%s"><c r="C3" i="1"/></calcChain>') % NS_MAIN
    write_xlsx(os.path.join(HERE, "template.xlsx"), ["模板"], [sheet_xml(rows, cols, merge, dim="A1:D5")], strings,
               extra_parts=[("xl/calcChain.xml", calc_chain)],
               extra_overrides='<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>',
               extra_rels='<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>')


# ---------------------------------------------------------------------------
# .xls (BIFF8 in a compound file)

def rec(rtype, data=b""):
    return struct.pack("<HH", rtype, len(data)) + data


def xl_unicode(s, short=False):
    """XLUnicodeString (short: one-byte length), stored as UTF-16LE."""
    raw = s.encode("utf-16-le")
    n = len(raw) // 2
    head = struct.pack("<B", n) if short else struct.pack("<H", n)
    return head + b"\x01" + raw


def bof(dt):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, dt, 0x0DBB, 0x07CC, 0x000100C1, 0x00000406))


def xf(ifnt, ifmt, style):
    flags = 0xFFF5 if style else 0x0001    # style XF: locked + style + parent 0xFFF
    return rec(0x00E0, struct.pack("<HHHBBBBIIH", ifnt, ifmt, flags, 0x20, 0, 0, 0xF8 if not style else 0xF4,
                                   0, 0, 0x20C0))


def make_book_xls():
    strings = []
    for row in BOOK_ROWS + SECOND_ROWS:
        for cell in row:
            if cell and cell[0] == "s" and cell[1] not in strings:
                strings.append(cell[1])

    glob = bof(0x0005)
    glob += rec(0x0042, struct.pack("<H", 1200))                      # CODEPAGE: UTF-16
    glob += rec(0x003D, struct.pack("<HHHHHHHHH", 0, 0, 0x3000, 0x2000, 0x38, 0, 0, 1, 0x258))  # WINDOW1
    glob += rec(0x0022, struct.pack("<H", 0))                         # DATEMODE: 1900
    font = struct.pack("<HHHHHBBBB", 220, 0, 0x7FFF, 400, 0, 0, 0, 134, 0) + xl_unicode("宋体", short=True)
    for _ in range(4):
        glob += rec(0x0031, font)
    glob += rec(0x041E, struct.pack("<H", 176) + xl_unicode('yyyy"年"m"月"d"日"'))  # FORMAT
    for _ in range(15):
        glob += xf(0, 0, True)
    glob += xf(0, 0, False)          # 15: cell, General
    glob += xf(0, 14, False)         # 16: cell, date
    glob += rec(0x0293, struct.pack("<HBB", 0x8000, 0, 0xFF))        # STYLE: Normal

    def sheet_stream(rows):
        nrows = len(rows)
        ncols = max(len(r) for r in rows)
        s = bof(0x0010)
        s += rec(0x0200, struct.pack("<IIHHH", 0, nrows, 0, ncols, 0))  # DIMENSIONS
        for r, row in enumerate(rows):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                kind, v = cell
                if kind == "s":
                    s += rec(0x00FD, struct.pack("<HHHI", r, c, 15, strings.index(v)))          # LABELSST
                elif kind == "n" and isinstance(v, int) and abs(v) < (1 << 29):
                    s += rec(0x027E, struct.pack("<HHHi", r, c, 15, (v << 2) | 2))                # RK integer
                elif kind == "n":
                    s += rec(0x0203, struct.pack("<HHHd", r, c, 15, float(v)))                   # NUMBER
                elif kind == "d":
                    s += rec(0x0203, struct.pack("<HHHd", r, c, 16, float(v)))
        s += rec(0x023E, struct.pack("<HHHHHHHI", 0x06B6, 0, 0, 64, 0, 0, 0, 0))               # WINDOW2
        s += rec(0x000A)
        return s

    sheets = [(BOOK_SHEET, sheet_stream(BOOK_ROWS)), (SECOND_SHEET, sheet_stream(SECOND_ROWS))]

    sst = struct.pack("<II", len(strings), len(strings)) + b"".join(xl_unicode(s) for s in strings)

    def boundsheets(offsets):
        return b"".join(rec(0x0085, struct.pack("<IBB", off, 0, 0) + xl_unicode(name, short=True))
                        for off, (name, _) in zip(offsets, sheets))

    tail = rec(0x00FC, sst) + rec(0x000A)
    head_len = len(glob) + len(boundsheets([0] * len(sheets)))
    offsets, pos = [], head_len + len(tail)
    for _, data in sheets:
        offsets.append(pos)
        pos += len(data)
    stream = glob + boundsheets(offsets) + tail + b"".join(d for _, d in sheets)
    with open(os.path.join(HERE, "book.xls"), "wb") as f:
        f.write(compound_file(stream))


def compound_file(stream, name="Workbook"):
    """A version 3 compound file holding one stream (named Workbook unless
    told). The stream is padded to 4096 bytes so that it lives in ordinary
    sectors; it may hold up to 126 sectors (one FAT sector)."""
    SECT = 512
    if len(stream) < 4096:
        stream = stream + b"\0" * (4096 - len(stream))
    n_stream = (len(stream) + SECT - 1) // SECT
    stream_padded = stream + b"\0" * (n_stream * SECT - len(stream))
    # sector 0: FAT; sectors 1..n: stream; sector n+1: directory
    fat = [0xFFFFFFFD]
    for i in range(n_stream):
        fat.append(i + 2 if i < n_stream - 1 else 0xFFFFFFFE)
    fat.append(0xFFFFFFFE)
    fat += [0xFFFFFFFF] * (SECT // 4 - len(fat))
    dir_sector = n_stream + 1

    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, dir_sector, 0, 0x1000, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", 0xFFFFFFFF) * 108

    def entry(name, typ, child, start, size):
        raw = name.encode("utf-16-le") + b"\0\0" if name else b""
        e = raw + b"\0" * (64 - len(raw))
        e += struct.pack("<HBB", len(raw), typ, 1)
        e += struct.pack("<III", 0xFFFFFFFF, 0xFFFFFFFF, child)
        e += b"\0" * 16 + struct.pack("<I", 0) + b"\0" * 16
        e += struct.pack("<II", start, size) + struct.pack("<I", 0)
        return e

    assert n_stream + 2 <= SECT // 4
    directory = entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry(name, 2, 0xFFFFFFFF, 1, len(stream))
    directory += (b"\0" * 64 + struct.pack("<HBB", 0, 0, 0) + struct.pack("<III", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
                  + b"\0" * 48) * 2
    assert len(header) == 512 and len(directory) == 512
    return header + struct.pack("<%dI" % (SECT // 4), *fat) + stream_padded + directory



# ---------------------------------------------------------------------------
# .xls fixtures of the record kinds the reader must know

def cell_head(r, c, xf):
    return struct.pack("<HHH", r, c, xf)


def number(r, c, xf, v):
    return rec(0x0203, cell_head(r, c, xf) + struct.pack("<d", v))


def labelsst(r, c, xf, i):
    return rec(0x00FD, cell_head(r, c, xf) + struct.pack("<I", i))


def boolerr(r, c, xf, v, err):
    return rec(0x0205, cell_head(r, c, xf) + struct.pack("<BB", v, 1 if err else 0))


def formula(r, c, xf, result8):
    # the tokens: one integer constant (ptgInt 0); the reader uses the cached result only
    return rec(0x0006, cell_head(r, c, xf) + result8 + struct.pack("<HIH", 0, 0, 3) + b"\x1E\x00\x00")


def formula_num(r, c, xf, v):
    return formula(r, c, xf, struct.pack("<d", v))


def formula_special(r, c, xf, kind, value=0):
    return formula(r, c, xf, struct.pack("<BBBBHH", kind, 0, value, 0, 0, 0xFFFF))


def dimensions(rows, cols):
    return rec(0x0200, struct.pack("<IIHHH", 0, rows, 0, cols, 0))


def window2():
    return rec(0x023E, struct.pack("<HHHHHHHI", 0x06B6, 0, 0, 64, 0, 0, 0, 0))


def workbook_stream(glob, sheets, tail=b"", biff5=False):
    """Globals + BOUNDSHEET records (offsets filled in) + tail + EOF, then the
    sheet sub-streams. sheets: (name bytes or str, type, sub-stream)."""
    def boundsheets(offsets):
        out = b""
        for off, (name, typ, _) in zip(offsets, sheets):
            nm = name if biff5 else xl_unicode(name, short=True)
            if biff5:
                nm = struct.pack("<B", len(name)) + name
            out += rec(0x0085, struct.pack("<IBB", off, 0, typ) + nm)
        return out
    tail = tail + rec(0x000A)
    pos = len(glob) + len(boundsheets([0] * len(sheets))) + len(tail)
    offsets = []
    for _, _, data in sheets:
        offsets.append(pos)
        pos += len(data)
    return glob + boundsheets(offsets) + tail + b"".join(d for _, _, d in sheets)


def globals8(formats=(), date1904=False, extra=b""):
    g = bof(0x0005)
    g += extra
    g += rec(0x0042, struct.pack("<H", 1200))
    g += rec(0x003D, struct.pack("<HHHHHHHHH", 0, 0, 0x3000, 0x2000, 0x38, 0, 0, 1, 0x258))
    g += rec(0x0022, struct.pack("<H", 1 if date1904 else 0))
    font = struct.pack("<HHHHHBBBB", 220, 0, 0x7FFF, 400, 0, 0, 0, 134, 0) + xl_unicode("宋体", short=True)
    for _ in range(4):
        g += rec(0x0031, font)
    for idx, code in formats:
        g += rec(0x041E, struct.pack("<H", idx) + xl_unicode(code))
    return g


def make_formulas_xls():
    # XF 15 General, 16 date (14), 17 [h]:mm:ss (164), 18 yyyy-mm-dd hh:mm (165)
    glob = globals8(formats=[(164, "[h]:mm:ss"), (165, "yyyy-mm-dd hh:mm")])
    for _ in range(15):
        glob += xf(0, 0, True)
    glob += xf(0, 0, False) + xf(0, 14, False) + xf(0, 164, False) + xf(0, 165, False)
    glob += rec(0x0293, struct.pack("<HBB", 0x8000, 0, 0xFF))

    # shared strings: an empty one, rich text with a phonetic block, one whose
    # characters run on into a CONTINUE record as 16-bit, one after it
    rich = struct.pack("<HBHI", 3, 0x0D, 1, 8) + "富文本".encode("utf-16-le") + struct.pack("<HH", 1, 1) + b"\x01" * 8
    split_head = struct.pack("<HB", 13, 0x00) + b"ABCDEFGHIJ"
    sst_first = struct.pack("<II", 6, 4) + struct.pack("<HB", 0, 0) + rich + split_head
    sst_cont = b"\x01" + "中文字".encode("utf-16-le") + struct.pack("<HB", 5, 0) + b"after"
    sst = rec(0x00FC, sst_first) + rec(0x003C, sst_cont)

    s = bof(0x0010) + dimensions(4, 4)
    s += labelsst(0, 0, 15, 0) + labelsst(0, 1, 15, 1) + labelsst(0, 2, 15, 2) + labelsst(0, 3, 15, 3)
    s += formula_num(1, 0, 15, 42.5)
    s += formula_special(1, 1, 15, 0) + rec(0x0207, xl_unicode("合计"))
    s += formula_special(1, 2, 15, 1, 1)                 # TRUE
    s += formula_special(1, 3, 15, 2, 0x2A)              # #N/A
    s += formula_special(1, 4, 15, 3)                    # empty text
    s += formula_num(1, 5, 16, 39668.0)                  # a date result
    s += boolerr(2, 0, 15, 0x07, True) + boolerr(2, 1, 15, 0x0F, True) + boolerr(2, 2, 15, 0x00, True)
    s += boolerr(2, 3, 15, 0, False)
    s += number(3, 0, 17, 1.5) + number(3, 1, 17, 10 + 54610 / 86400.0)
    s += number(3, 2, 18, 39668.0) + number(3, 3, 16, 39668.0)
    # MULRK: 7, 2.5 (x100 integer 250) and -3 in row 4
    s += rec(0x00BD, struct.pack("<HHHiHiHiH", 4, 0, 15, (7 << 2) | 2, 15, (250 << 2) | 3, 15, ((-3) << 2) | 2, 2))
    s += rec(0x0204, cell_head(4, 3, 15) + xl_unicode("标签"))                                    # LABEL
    s += rec(0x00D6, cell_head(4, 4, 15) + xl_unicode("富") + struct.pack("<HHH", 1, 0, 0))     # RSTRING
    # an embedded chart: its records are not cells of the sheet
    s += bof(0x0020) + number(0, 0, 15, 999.0) + rec(0x000A)
    s += number(10, 20, 15, 7.0)                          # outside DIMENSIONS
    s += window2() + rec(0x000A)

    chart = bof(0x0020) + number(0, 0, 15, 999.0) + rec(0x000A)
    stream = workbook_stream(glob, [("数据", 0, s), ("图表", 2, chart)], tail=sst)
    with open(os.path.join(HERE, "formulas.xls"), "wb") as f:
        f.write(compound_file(stream, "WORKBOOK"))


def make_filepass_xls():
    glob = bof(0x0005) + rec(0x002F, struct.pack("<HHH", 1, 1, 1) + b"\0" * 48)
    stream = workbook_stream(glob, [("Sheet1", 0, bof(0x0010) + number(0, 0, 15, 1.0) + rec(0x000A))])
    with open(os.path.join(HERE, "filepass.xls"), "wb") as f:
        f.write(compound_file(stream))


def bof5(dt):
    return rec(0x0809, struct.pack("<HHHH", 0x0500, dt, 0x0DBB, 0x07CC))


def xf5(ifmt):
    return rec(0x00E0, struct.pack("<HHHBBBBI", 0, ifmt, 0x0001, 0x20, 0, 0, 0, 0) + b"\0" * 4)


def biff5_book(path, codepage, sheet_name, label, date1904):
    glob = bof5(0x0005) + rec(0x0042, struct.pack("<H", codepage))
    glob += rec(0x0022, struct.pack("<H", 1 if date1904 else 0))
    glob += rec(0x041E, struct.pack("<HB", 164, 10) + b"yyyy-mm-dd")
    for _ in range(15):
        glob += xf5(0)
    glob += xf5(0) + xf5(164)                                # 15 General, 16 date
    s = bof5(0x0010) + dimensions(2, 2)
    s += rec(0x0204, cell_head(0, 0, 15) + struct.pack("<H", len(label)) + label)
    s += number(1, 0, 16, 38206.0 if date1904 else 39668.0)
    s += rec(0x027E, cell_head(1, 1, 15) + struct.pack("<i", (12 << 2) | 2))
    s += rec(0x000A)
    stream = workbook_stream(glob, [(sheet_name, 0, s)], biff5=True)
    with open(path, "wb") as f:
        f.write(compound_file(stream, "Book"))


def make_biff5():
    biff5_book(os.path.join(HERE, "gbk5.xls"), 936, "工资".encode("gbk"), "张三丰".encode("gbk"), True)
    biff5_book(os.path.join(HERE, "mac5.xls"), 0x8000, b"Caf\x8e", b"Cr\x8fme br\x9el\x8ee", False)


def make_biff2():
    attr = b"\0\0\0"
    s = rec(0x0009, struct.pack("<HH", 0x0002, 0x0010))
    s += rec(0x0002, struct.pack("<HH", 0, 0) + attr + struct.pack("<H", 7))         # INTEGER
    s += rec(0x0003, struct.pack("<HH", 0, 1) + attr + struct.pack("<d", 2.5))       # NUMBER
    s += rec(0x0004, struct.pack("<HH", 1, 0) + attr + struct.pack("<B", 3) + b"abc")  # LABEL
    s += rec(0x0005, struct.pack("<HH", 1, 1) + attr + struct.pack("<BB", 1, 0))     # BOOLERR: TRUE
    s += rec(0x000A)
    with open(os.path.join(HERE, "biff2.xls"), "wb") as f:
        f.write(s)


def small_xlsx(path, sheet, workbook_pr="", styles_xfs="", numfmts="", ns=NS_MAIN,
               ns_r=NS_R, names=None, stored_sheet=False):
    """A one-sheet package without shared strings. names maps part names to
    the entry names written (backslash forms)."""
    names = names or {}
    wb = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<workbook xmlns="%s" xmlns:r="%s">%s<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>'
          % (ns, ns_r, workbook_pr))
    rel_type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships" if ns == NS_MAIN \
        else "http://purl.oclc.org/ooxml/officeDocument/relationships"
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="%s/styles" Target="styles.xml"/></Relationships>' % (rel_type, rel_type))
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<styleSheet xmlns="%s"><numFmts>%s</numFmts><cellXfs><xf numFmtId="0"/>%s</cellXfs></styleSheet>'
              % (ns, numfmts, styles_xfs))
    sheet_xml_text = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                      '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (ns, sheet))
    parts = [("[Content_Types].xml", CONTENT_TYPES.format(sheets="")), ("_rels/.rels", ROOT_RELS),
             ("xl/workbook.xml", wb), ("xl/_rels/workbook.xml.rels", rels), ("xl/styles.xml", styles),
             ("xl/worksheets/sheet1.xml", sheet_xml_text)]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts:
            info = zipfile.ZipInfo(names.get(name, name), (2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if (stored_sheet and "sheet1" in name) else zipfile.ZIP_DEFLATED
            z.writestr(info, data)


TIME_FORMATS = ('<numFmt numFmtId="164" formatCode="[h]:mm:ss"/><numFmt numFmtId="165" formatCode="yyyy-mm-dd hh:mm"/>'
                '<numFmt numFmtId="166" formatCode="[mm]:ss"/>')
TIME_XFS = '<xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="14"/><xf numFmtId="166"/>'   # s = 1, 2, 3, 4


def make_times_xlsx():
    sheet = ('<row r="2"><c r="D2" t="e"><v>#N/A</v></c><c r="C2" t="b"><v>1</v></c></row>'
             '<row r="3"><c r="A3" t="e"><v>#DIV/0!</v></c></row>'
             '<row r="4"><c r="A4" s="1"><v>1.5</v></c><c r="B4" s="1"><v>%r</v></c>'
             '<c r="C4" s="2"><v>39668</v></c><c r="D4" s="3"><v>39668</v></c></row>'
             '<row r="5"><c r="A5" s="4"><v>1.5</v></c></row>' % (10 + 54610 / 86400.0))
    # the order of C2 and D2 is kept as some writers leave it
    small_xlsx(os.path.join(HERE, "times.xlsx"), sheet, numfmts=TIME_FORMATS, styles_xfs=TIME_XFS)


def make_date1904_xlsx():
    pr = ('<workbookPr date1904="1"/><extLst><ext uri="{140A7094-0E35-4892-8432-C4D2E57EDEB5}" '
          'xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main">'
          '<x15:workbookPr chartTrackingRefBase="1"/></ext></extLst>')
    sheet = '<row r="1"><c r="A1" s="3"><v>38206</v></c></row>'
    small_xlsx(os.path.join(HERE, "date1904.xlsx"), sheet, workbook_pr=pr, numfmts=TIME_FORMATS,
               styles_xfs=TIME_XFS)


def make_strict_xlsx():
    sheet = ('<row r="1"><c r="A1" t="d" s="3"><v>2008-08-08T00:00:00</v></c>'
             '<c r="B1" t="d" s="2"><v>2008-08-08T00:00:00</v></c>'
             '<c r="C1" t="d"><v>2008-08-08T12:30:00</v></c><c r="D1" t="d"><v>12:30:00</v></c>'
             '<c r="E1" t="inlineStr"><is><t>严格</t></is></c></row>')
    small_xlsx(os.path.join(HERE, "strict.xlsx"), sheet, numfmts=TIME_FORMATS, styles_xfs=TIME_XFS,
               ns="http://purl.oclc.org/ooxml/spreadsheetml/main",
               ns_r="http://purl.oclc.org/ooxml/officeDocument/relationships")


def make_backslash_xlsx():
    sheet = '<row r="1"><c r="A1" t="inlineStr"><is><t>反斜杠</t></is></c></row>'
    names = {n: n.replace("/", "\\") for n in ("xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                                "xl/worksheets/sheet1.xml")}
    small_xlsx(os.path.join(HERE, "backslash.xlsx"), sheet, names=names)


def make_badcrc_xlsx():
    path = os.path.join(HERE, "badcrc.xlsx")
    small_xlsx(path, '<row r="1"><c r="A1"><v>12345</v></c></row>', stored_sheet=True)
    data = bytearray(open(path, "rb").read())
    at = data.index(b"<v>12345</v>")
    data[at + 3] = ord("9")      # the content changes, the recorded checksum does not
    open(path, "wb").write(bytes(data))


# ---------------------------------------------------------------------------
# The person import's sheet (both formats hold the same cells)

PERSON_ROWS = [
    [("s", "序号"), ("s", "手机"), ("s", "参加工作时间"), None, None, None, None, None, None, ("s", "姓名"),
     ("s", "身份证号")],
    [("n", 1), ("s", "13900000001"), None, None, None, None, None, None, None, ("s", "无号"), None],
    [("n", 2), ("s", "13900000002"), None, None, None, None, None, None, None, ("s", "短号"),
     ("s", "11010119900101123")],
    [("n", 3), ("s", "13900000003"), ("s", "1998.11"), None, None, None, None, None, None, ("s", "老员工"),
     ("s", "110101199001011234")],
    [("n", 4), ("s", "13900000004"), ("s", "19981105"), None, None, None, None, None, None, ("s", "王五"),
     ("s", "11010519850307771X")],
    [("n", 5), ("s", "13900000005"), ("s", "1998.13"), None, None, None, None, None, None, ("s", "赵六"),
     ("s", "320102850307772")],
]


def rows_xls(path, sheet_name, rows):
    """A BIFF8 workbook of one sheet holding the rows (texts and numbers)."""
    strings = []
    for row in rows:
        for cell in row:
            if cell and cell[0] == "s" and cell[1] not in strings:
                strings.append(cell[1])
    glob = globals8()
    for _ in range(15):
        glob += xf(0, 0, True)
    glob += xf(0, 0, False) + xf(0, 14, False)
    glob += rec(0x0293, struct.pack("<HBB", 0x8000, 0, 0xFF))
    s = bof(0x0010) + dimensions(len(rows), max(len(r) for r in rows))
    for r, row in enumerate(rows):
        for c, cell in enumerate(row):
            if cell is None:
                continue
            kind, v = cell
            if kind == "s":
                s += labelsst(r, c, 15, strings.index(v))
            else:
                s += number(r, c, 15, float(v))
    s += window2() + rec(0x000A)
    sst = rec(0x00FC, struct.pack("<II", len(strings), len(strings)) + b"".join(xl_unicode(t) for t in strings))
    with open(path, "wb") as f:
        f.write(compound_file(workbook_stream(glob, [(sheet_name, 0, s)], tail=sst)))


def make_persons():
    rows_xls(os.path.join(HERE, "persons.xls"), "人员", PERSON_ROWS)
    strings = []
    sheet = rows_to_xml(PERSON_ROWS, strings)
    write_xlsx(os.path.join(HERE, "persons.xlsx"), ["人员"], [sheet_xml(sheet, dim="A1:K6")], strings)



# ---------------------------------------------------------------------------
# Small import sheets, each written as .xls and .xlsx with the same cells
# (texts, and numbers where a row holds one).

def simple_xls(path, sheet_name, rows):
    strings = []
    for row in rows:
        for cell in row:
            if cell and cell[0] == "s" and cell[1] not in strings:
                strings.append(cell[1])
    glob = globals8()
    for _ in range(15):
        glob += xf(0, 0, True)
    glob += xf(0, 0, False)
    glob += rec(0x0293, struct.pack("<HBB", 0x8000, 0, 0xFF))
    s = bof(0x0010) + dimensions(len(rows), max(len(r) for r in rows))
    for r, row in enumerate(rows):
        for c, cell in enumerate(row):
            if cell is None:
                continue
            kind, v = cell
            if kind == "s":
                s += labelsst(r, c, 15, strings.index(v))
            else:
                s += number(r, c, 15, float(v))
    s += window2() + rec(0x000A)
    sst = struct.pack("<II", len(strings), len(strings)) + b"".join(xl_unicode(t) for t in strings)
    stream = workbook_stream(glob, [(sheet_name, 0, s)], tail=rec(0x00FC, sst))
    with open(path, "wb") as f:
        f.write(compound_file(stream))


def import_pair(base, sheet_name, rows):
    strings = []
    body = rows_to_xml(rows, strings)
    last = col_name(max(len(r) for r in rows) - 1) + str(len(rows))
    write_xlsx(os.path.join(HERE, base + ".xlsx"), [sheet_name], [sheet_xml(body, dim="A1:" + last)], strings)
    simple_xls(os.path.join(HERE, base + ".xls"), sheet_name, rows)


def texts(*cells):
    return [None if c is None else ("s", c) for c in cells]


def make_import_sheets():
    # column A: identity number; B..D: the first to third chosen column
    import_pair("ldsc", "人员", [
        texts("身份证号码", "姓名", "子类型", "手机"),
        texts("110105490101003", "O'Brien", "甲类", None),
        texts(None, "无号码", None, None),
        texts("320102198001010012", "无此人", None, None),
        texts("110105198202020021", None, None, "1" * 60),
        texts("110105198303030034", "王五", None, "13900000000"),
    ])
    # A client code, B name, C identity number, D sex
    import_pair("changes", "变动", [
        texts("单位编号", "姓名", "身份证号", "性别"),
        texts(None, "张老", "11010519490101003X", "男"),
        texts("U00001", "新人", "320102199001010026", "女"),
        texts(None, "无单位", "320102199202020043", "女"),
        texts("U00001", "错号", "32010219900101002", "女"),
        texts(None, None, None, None),
    ])
    header = ["人力专员", "单位名称", "单位简称", "法人代表", "客户类型(劳务派遣/人事代理)", "注册资金", "企业规模",
              "所属行业", "地址", "联系人", "性别", "出生日期", "生肖", "职务", "办公电话", "手机", "邮箱",
              "代发工资标志(是/否)", "财务编号"]
    for k in ("养老保险", "医疗保险", "失业保险", "工伤保险", "生育保险", "住房公积金"):
        header += [k + "是否参保(是/否)", k + "单位编号"]
    header.append("管理费")
    new = ["zhang", "新华公司", "新华", "李总", "人事代理", "100万", "50人", "制造", "南京路1号", "王联", "女",
           "1980-05-06", "猴", "经理", "021-1", "139", "a@b.c", "是", "CW01", "是", "YL01", "否", "", "乱写"] + [""] * 7 + ["12.5"]
    other = ["", "  老字号  ", "", "", "其他", "", "", "", "", "", "", "", "", "", "", "", "", "", ""] + [""] * 12 + [""]
    odd = ["li", "外企服务", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "随便", ""] + [""] * 12 + [""]
    blank = ["wang", "", "无名"] + [""] * 29
    import_pair("units", "单位", [texts(*header), texts(*[c or None for c in new]), texts(*[c or None for c in other]),
                                  texts(*[c or None for c in odd]), texts(*[c or None for c in blank])])
    # B name (the key), C short name, D address, E service fee
    import_pair("unitmap", "单位", [
        texts("序号", "单位名称", "单位简称", "单位地址", "服务费"),
        texts("1", " 老字号 ", "老号", "东街", "30"),
        texts("2", "新开公司", "新开", "西街", None),
        texts("3", "重名公司", "重名", "北街", "10"),
        texts("4", None, "无名", None, None),
        texts("5", "坏费用", None, None, "很多"),
    ])


def make_recommend_sheets():
    header = texts("姓名", "性别", "身份证号", "学历", "籍贯", "本市地址", "联系电话", "求职岗位", "户口性质", "备注")
    import_pair("recommend", "推荐", [
        header,
        texts("陈晓雯", "女", "410105198506123017", "本科", "河南郑州", "金水路1号", None, "焊工", "城镇", " 老客户 ")[:6]
        + [("n", 13912345678)] + texts("焊工", "城镇", " 老客户 "),
        texts(" 王磊 ", "男", " 130102760905152 ", "大专", "河北石家庄", "中原路2号", "15912345678", "电工", "农村", None),
        texts("李娜", "女", "410105199001011528", "中专", "河南开封", None, "0371-66554433", "普工", "城镇", None),
        texts(None, None, None, None, None, None, None, None, None, None),
        texts("赵强", "男", "41010519850612301", "高中", None, None, None, "普工", "农村", None),
    ])


def make_wage_sheets():
    import_pair("wages", "工资", [
        texts("序号", "身份证号", "姓名", "应发工资"),
        [("n", 1), ("s", "110101A"), ("s", "甲"), ("n", 3000)],
        [("n", 2), ("s", "110 101C"), ("s", "丙"), ("s", "2500.5")],
        [("n", 3), None, ("s", "空行"), ("n", 1)],
        [("n", 4), ("s", "110101B"), ("s", "乙"), None],
    ])


def make_sparse_xlsx():
    strings = []
    rows = ('<row r="1"><c r="A1" t="inlineStr"><is><t>身份证号</t></is></c></row>'
            '<row r="100000"><c r="XFD100000"><v>1</v></c></row>')
    write_xlsx(os.path.join(HERE, "sparse.xlsx"), ["Sheet1"], [sheet_xml(rows, dim="A1:XFD100000")], strings)


if __name__ == "__main__":
    make_book_xlsx()
    make_ids_xlsx()
    make_template_xlsx()
    make_book_xls()
    make_formulas_xls()
    make_filepass_xls()
    make_biff5()
    make_biff2()
    make_times_xlsx()
    make_date1904_xlsx()
    make_strict_xlsx()
    make_backslash_xlsx()
    make_badcrc_xlsx()
    make_persons()
    make_import_sheets()
    make_recommend_sheets()
    make_wage_sheets()
    make_sparse_xlsx()
