#!/usr/bin/python3
"""Makes the two 200-row wage rosters of the write-back tests, each as .xlsx and .xls.

Both keep the XJ tool's columns (A to AF as the default column map reads them) with the
formulas wage offices put beside and below them: ROUND for the 10 % supplement, ROUNDUP,
TRUNC, ABS, MOD, IF with two arguments and with AND/OR, IFERROR, SUMIF, COUNTIF,
SUMPRODUCT, SUBTOTAL, AVERAGE, MAX and MIN over ranges, VLOOKUP and INDEX/MATCH into a
grade table on another sheet, TEXT, numbers joined into text, defined names and
whole-column sums. The .xlsx files are written by python3-xlsxwriter with their results;
LibreOffice (libreoffice-calc-nogui) converts them to .xls.

Run from anywhere: /usr/bin/python3 make_wage_rosters.py   (needs soffice on PATH)
"""
import datetime
import os
import random
import shutil
import subprocess
import tempfile

import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = 200
FIRST = 7
LAST = FIRST + ROWS - 1
TOTAL = LAST + 1

GRADES = [80, 91, 102, 113, 125, 137, 151, 165, 181, 197, 215, 233, 253, 273, 295, 317,
          341, 365, 391, 417, 443, 471, 499, 527, 555, 583, 613, 643, 673, 703, 735, 767,
          799, 834, 869, 904, 944, 984, 1024, 1064, 1109, 1154, 1199, 1244, 1289, 1334,
          1384, 1434, 1484, 1534, 1590, 1655, 1720, 1785, 1850, 1920, 1990, 2060, 2130,
          2200, 2280, 2360, 2440, 2520, 2600]
POSTS = {7: 680, 8: 590, 9: 550, 10: 500, 11: 470, 12: 430}
SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏"
GIVEN = "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红建文辉力永健世广志义兴良海山仁波宁贵福生"
HEADINGS = ["序号", "姓名", "性别", "出生年月", "参加工作时间", "连续工龄推算时间", "考核情况",
            "职务", "任职时间", "合计", "岗位等级", "岗位工资", "薪级等级", "薪级工资", "提高10%", "其它",
            "合计", "岗位等级", "岗位工资", "薪级等级", "薪级工资", "提高10%", "其它",
            "增资合计", "薪级工资", "提高10%", "其它", "补发工资", "备注", "职务类别", "调资否", "文化程度"]


def people(seed):
    rng = random.Random(seed)
    rows = []
    used = set()
    for i in range(ROWS):
        while True:
            name = rng.choice(SURNAMES) + rng.choice(GIVEN) + rng.choice(GIVEN)
            if name not in used:
                used.add(name)
                break
        grade = rng.randint(3, 29)  # room for the yearly step in every category's table
        post = rng.randint(7, 12)
        rows.append({
            'seq': i + 1, 'name': name, 'sex': rng.choice("男女"), 'born': 195501 + rng.randint(0, 30) * 100,
            'post': post, 'wage': POSTS[post], 'grade': grade, 'amount': GRADES[grade - 1],
            'other': rng.choice([0, 0, 50, 120]), 'category': rng.choice([1, 2, 2, 3]),
            'adjust': 1 if rng.random() < 0.85 else 0,
        })
    return rows


def sheet_frame(book, title):
    ws = book.add_worksheet('花名册')
    ws.merge_range(0, 0, 1, 31, title)
    ws.merge_range(2, 0, 2, 31, "填报单位：第一中学")
    for c, text in enumerate(HEADINGS):
        ws.merge_range(3, c, 4, c, text)
        ws.write_number(5, c, c + 1)
    return ws


def grade_table(book):
    ws = book.add_worksheet('薪级表')
    for g, amount in enumerate(GRADES):
        ws.write_number(g, 0, g + 1)
        ws.write_number(g, 1, amount)
    return ws


def write_person(ws, r, p, money):
    """Columns A to AF of one person (0-based row r); the results a spreadsheet program
    would have stored come from the workbook's own recalculation, so they are left 0
    here and recomputed by LibreOffice below."""
    x = r + 1
    supplement = round(p['amount'] / 10)
    ws.write_number(r, 0, p['seq'])
    ws.write_string(r, 1, p['name'])
    ws.write_string(r, 2, p['sex'])
    ws.write_number(r, 3, p['born'])
    ws.write_number(r, 4, p['born'] + 1800)
    ws.write_number(r, 5, p['born'] + 1800)
    ws.write_string(r, 6, "合格")
    ws.write_string(r, 7, "科员")
    ws.write_number(r, 8, 200901)
    for c, value in ((10, p['post']), (11, p['wage']), (12, p['grade']), (13, p['amount']), (14, supplement),
                     (17, p['post']), (18, p['wage']), (19, p['grade']), (20, p['amount']), (21, supplement)):
        ws.write_number(r, c, value, money)
    if p['other']:
        ws.write_number(r, 15, p['other'], money)
        ws.write_number(r, 22, p['other'], money)
    ws.write_number(r, 29, p['category'])
    ws.write_number(r, 30, p['adjust'])
    ws.write_string(r, 31, "大学")
    return x


def roster_one(path):
    """Row totals as sums of cells; ROUND, ROUNDUP, TRUNC, ABS, MOD, IF (two arguments,
    AND/OR), IFERROR, VLOOKUP, TEXT and a number joined into text beside them; a summary
    sheet with SUMIF, COUNTIF, SUMPRODUCT, SUBTOTAL, AVERAGE, MAX, MIN, a whole-column SUM
    and a sum through a defined name."""
    book = xlsxwriter.Workbook(path)
    book.set_properties({'created': datetime.datetime(2010, 1, 4, 9, 0, 0)})
    money = book.add_format({'num_format': '0'})
    ws = sheet_frame(book, "2010年事业单位工作人员正常增加薪级工资花名册")
    summary = book.add_worksheet('汇总')
    grade_table(book)
    book.define_name('增资合计', "='花名册'!$X$%d:$X$%d" % (FIRST, LAST))
    for i, p in enumerate(people(1)):
        x = write_person(ws, FIRST - 1 + i, p, money)
        r = x - 1
        for c, f in ((9, '=L{x}+N{x}+O{x}+P{x}'), (16, '=S{x}+U{x}+V{x}+W{x}'), (23, '=Y{x}+Z{x}+AA{x}'),
                     (27, '=X{x}*3'),
                     (32, '=ROUND(U{x}*0.1,0)'), (33, '=ROUNDUP(Q{x}/12,1)'), (34, '=TRUNC(Q{x}*0.35)'),
                     (35, '=ABS(X{x}-AG{x})'), (36, '=MOD(T{x},5)'), (37, '=IF(X{x}>0,"增资")'),
                     (38, '=IF(AND(AE{x}=1,OR(AD{x}=1,AD{x}=2)),"调整","不调")'), (39, '=IFERROR(Y{x}/U{x},0)'),
                     (40, "=VLOOKUP(T{x},'薪级表'!$A$1:$B$65,2,FALSE)"), (41, '=Q{x}&"元"'),
                     (42, '=TEXT(Q{x},"0.00")')):
            ws.write_formula(r, c, f.format(x=x), money if c < 37 or c in (39, 40) else None)
    ws.write_string(TOTAL - 1, 1, "合计")
    for c in (9, 16, 23, 27, 32, 33, 34, 35):
        letter = xlsxwriter.utility.xl_col_to_name(c)
        ws.write_formula(TOTAL - 1, c, '=SUM(%s%d:%s%d)' % (letter, FIRST, letter, LAST), money)
    rng = "'花名册'!%s" + "%d:%%s%d" % (FIRST, LAST)
    for r, f in enumerate([
            "=SUM('花名册'!AG:AG)",
            "=SUMIF(%s,1,%s)" % (rng % ('AD', 'AD'), rng % ('Q', 'Q')),
            '=COUNTIF(%s,"增资")' % (rng % ('AL', 'AL')),
            "=SUMPRODUCT(%s,%s)" % (rng % ('U', 'U'), rng % ('AE', 'AE')),
            "=SUBTOTAL(9,%s)" % (rng % ('X', 'X')),
            "=AVERAGE(%s)" % (rng % ('Q', 'Q')),
            "=MAX(%s)" % (rng % ('X', 'X')),
            "=MIN(%s)" % (rng % ('U', 'U')),
            "=SUM(增资合计)",
            '=COUNTIF(%s,">1000")' % (rng % ('Q', 'Q')),
            "=ROUND(A6/3,2)"]):
        summary.write_formula(r, 0, f)
    book.close()


def roster_two(path):
    """Row totals as SUM over the row's cells; the supplement rate as a defined name on a
    parameter sheet; INDEX/MATCH into the grade table, ROUNDDOWN, SUMIFS, COUNTIFS,
    AVERAGEIF, IF over text, a back-pay column and a summary row under the roster that
    reads a whole column of the summary sheet."""
    book = xlsxwriter.Workbook(path)
    book.set_properties({'created': datetime.datetime(2010, 1, 4, 9, 0, 0)})
    money = book.add_format({'num_format': '0.00'})
    ws = sheet_frame(book, "2010年工作人员薪级工资调整审批花名册")
    summary = book.add_worksheet('汇总')
    grade_table(book)
    parameters = book.add_worksheet('参数')
    parameters.write_number(0, 0, 0.05)
    parameters.write_number(0, 1, 3)
    book.define_name('比例', "='参数'!$A$1")
    book.define_name('月数', "='参数'!$B$1")
    for i, p in enumerate(people(2)):
        x = write_person(ws, FIRST - 1 + i, p, money)
        r = x - 1
        for c, f in ((9, '=SUM(L{x}:P{x})'), (16, '=SUM(S{x}:W{x})'), (23, '=SUM(Y{x}:AA{x})'),
                     (27, '=ROUND(X{x}*月数,2)'),
                     (32, '=IF(Q{x}>=1000,ROUND(Q{x}*比例,2),0)'),
                     (33, "=INDEX('薪级表'!$B$1:$B$65,MATCH(T{x},'薪级表'!$A$1:$A$65,0))"),
                     (34, '=ROUNDDOWN(Q{x}/3,2)'), (35, '=IF(C{x}="男",AG{x},-AG{x})'),
                     (36, '=IF(OR(X{x}=0,AE{x}=0),0,X{x})'), (37, '=ROUND((U{x}-N{x})*0.1,0)')):
            ws.write_formula(r, c, f.format(x=x), money)
    ws.write_string(TOTAL - 1, 1, "合计")
    for c in (9, 16, 23, 27, 32, 34):
        letter = xlsxwriter.utility.xl_col_to_name(c)
        ws.write_formula(TOTAL - 1, c, '=SUBTOTAL(109,%s%d:%s%d)' % (letter, FIRST, letter, LAST), money)
    ws.write_formula(TOTAL, 1, "='汇总'!A1&\"人\"")
    rng = "'花名册'!%s" + "%d:%%s%d" % (FIRST, LAST)
    for r, f in enumerate([
            '=COUNTIF(%s,"?*")' % (rng % ('B', 'B')),
            '=SUMIFS(%s,%s,"男",%s,">0")' % (rng % ('X', 'X'), rng % ('C', 'C'), rng % ('X', 'X')),
            '=COUNTIFS(%s,2,%s,1)' % (rng % ('AD', 'AD'), rng % ('AE', 'AE')),
            '=AVERAGEIF(%s,">0")' % (rng % ('X', 'X')),
            "=SUM(A1:A3)",
            "=MAX('花名册'!Q:Q)"]):
        summary.write_formula(r, 0, f)
    summary.write_formula(0, 1, "=SUM(A:A)")
    book.close()


def recalculated(path):
    """The workbook with the results LibreOffice computes stored, as a spreadsheet program
    that saved it would leave it; and its .xls twin."""
    folder = tempfile.mkdtemp()
    try:
        profile = os.path.join(folder, 'profile')
        os.makedirs(os.path.join(profile, 'user'))
        with open(os.path.join(profile, 'user', 'registrymodifications.xcu'), 'w') as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?><oor:items xmlns:oor="http://openoffice.org/2001/registry">'
                    '<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" '
                    'oor:op="fuse"><value>0</value></prop></item></oor:items>')
        for target in ('xlsx', 'xls'):
            subprocess.run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--convert-to',
                            target, '--outdir', os.path.join(folder, 'out'), path], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        stem = os.path.splitext(os.path.basename(path))[0]
        shutil.copy(os.path.join(folder, 'out', stem + '.xlsx'), path)
        shutil.copy(os.path.join(folder, 'out', stem + '.xls'), os.path.splitext(path)[0] + '.xls')
    finally:
        shutil.rmtree(folder)


def main():
    for name, make in (('wage_roster_one.xlsx', roster_one), ('wage_roster_two.xlsx', roster_two)):
        path = os.path.join(HERE, name)
        make(path)
        recalculated(path)


if __name__ == '__main__':
    main()
