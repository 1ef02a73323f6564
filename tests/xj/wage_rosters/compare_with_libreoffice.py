#!/usr/bin/python3
"""Compares the results a workbook stores with LibreOffice's recalculation of it.

compare_with_libreoffice.py FILE    (.xlsx read with openpyxl, .xls with xlrd)

LibreOffice opens a copy recalculating every formula and saves it as .xlsx; every cell of
every sheet is then compared, numbers to within 1e-9. Prints one line a differing cell,
then "compared N cells, M differ"; prints "no LibreOffice" when soffice is missing.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
import xlrd

PROFILE = ('<?xml version="1.0" encoding="UTF-8"?><oor:items xmlns:oor="http://openoffice.org/2001/registry">'
           '<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" '
           'oor:op="fuse"><value>0</value></prop></item></oor:items>')


def stored_xlsx(path):
    book = openpyxl.load_workbook(path, data_only=True)
    return [{(c.row, c.column): c.value for row in ws.iter_rows() for c in row if c.value is not None}
            for ws in book.worksheets]


def stored_xls(path):
    book = xlrd.open_workbook(path)
    sheets = []
    for sheet in book.sheets():
        cells = {}
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if cell.ctype == xlrd.XL_CELL_ERROR:
                    value = xlrd.error_text_from_code.get(cell.value, '#?')
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    value = bool(cell.value)
                else:
                    value = cell.value
                if value != '':
                    cells[(r + 1, c + 1)] = value
        sheets.append(cells)
    return sheets


def same(a, b):
    if isinstance(a, bool) or isinstance(b, bool):
        return a == b
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-9)
    return a == b


def main():
    path = os.path.abspath(sys.argv[1])
    if not shutil.which('soffice'):
        print('no LibreOffice')
        return
    folder = tempfile.mkdtemp()
    try:
        profile = os.path.join(folder, 'profile')
        os.makedirs(os.path.join(profile, 'user'))
        with open(os.path.join(profile, 'user', 'registrymodifications.xcu'), 'w') as f:
            f.write(PROFILE)
        copy = os.path.join(folder, 'book' + os.path.splitext(path)[1])
        shutil.copy(path, copy)
        subprocess.run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--convert-to', 'xlsx',
                        '--outdir', os.path.join(folder, 'out'), copy], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
        computed = stored_xlsx(os.path.join(folder, 'out', 'book.xlsx'))
    finally:
        shutil.rmtree(folder)
    stored = stored_xls(path) if path.lower().endswith('.xls') else stored_xlsx(path)
    compared = differ = 0
    for index, (ours, theirs) in enumerate(zip(stored, computed)):
        for cell in sorted(set(ours) | set(theirs)):
            compared += 1
            a, b = ours.get(cell), theirs.get(cell)
            if not same(a, b):
                differ += 1
                print('sheet %d %s: stored %r, LibreOffice %r'
                      % (index + 1, openpyxl.utils.get_column_letter(cell[1]) + str(cell[0]), a, b))
    print('compared %d cells, %d differ' % (compared, differ))


if __name__ == '__main__':
    main()
