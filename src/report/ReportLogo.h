#pragma once
// Our logo for the report's title block, drawn as vector shapes so that it
// is sharp on paper and in the PDF at any size and needs no picture file.

#include <QRectF>

class QPainter;

// Draws the logo as large as fits into the rectangle (device coordinates),
// keeping its proportions, centred.
void DrawReportLogo(QPainter &painter, const QRectF &target);
