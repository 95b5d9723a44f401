"""Opens a workbook with openpyxl and prints what a spreadsheet program would show, as JSON:
the sheet names, each cell's value and type, each cell's look (fill, font, borders and alignment,
in "styles", row by row like "cells"), the column widths, the frozen pane, the filter range and the
height of row 1. Fails (non-zero status) when openpyxl refuses the file."""
import json
import sys

import openpyxl


def colour(color):
    """An ARGB colour as its hex text; a theme or indexed colour by its kind and number; none as None."""
    if color is None:
        return None
    return color.rgb if color.type == "rgb" else f"{color.type}:{color.value}"


def side(border_side):
    """A border line as [style, colour], or None when the side has no line."""
    if border_side is None or border_side.style is None:
        return None
    return [border_side.style, colour(border_side.color)]


def look(cell):
    fill = cell.fill
    return {
        "fill": None if fill.fill_type is None else [fill.fill_type, colour(fill.fgColor)],
        "font": {"bold": bool(cell.font.b), "color": colour(cell.font.color), "name": cell.font.name,
                 "size": cell.font.sz},
        "border": {name: side(getattr(cell.border, name)) for name in ("left", "right", "top", "bottom")},
        "alignment": [cell.alignment.horizontal, cell.alignment.vertical],
    }


book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = [[{"value": cell.value, "type": cell.data_type} for cell in row] for row in sheet.iter_rows()]
styles = [[look(cell) for cell in row] for row in sheet.iter_rows()]
widths = {letter: dimension.width for letter, dimension in sheet.column_dimensions.items()}
print(json.dumps({
    "sheets": book.sheetnames,
    "cells": cells,
    "styles": styles,
    "widths": widths,
    "freeze_panes": sheet.freeze_panes,
    "auto_filter": sheet.auto_filter.ref,
    "header_height": sheet.row_dimensions[1].height,
}))
