"""Opens a workbook with openpyxl and prints what a spreadsheet program would show, as JSON:
the sheet names, each cell's value and type, the column widths, the frozen pane, the filter range
and the height of row 1. Fails (non-zero status) when openpyxl refuses the file."""
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = [[{"value": cell.value, "type": cell.data_type} for cell in row] for row in sheet.iter_rows()]
widths = {letter: dimension.width for letter, dimension in sheet.column_dimensions.items()}
print(json.dumps({
    "sheets": book.sheetnames,
    "cells": cells,
    "widths": widths,
    "freeze_panes": sheet.freeze_panes,
    "auto_filter": sheet.auto_filter.ref,
    "header_height": sheet.row_dimensions[1].height,
}))
