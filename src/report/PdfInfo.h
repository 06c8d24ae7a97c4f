#pragma once
// The document information of a finished PDF file. QPdfWriter only sets
// title and creator; author and subject are added afterwards as a PDF
// incremental update (a new information dictionary, a cross-reference
// section and a trailer appended to the file), which every reader applies
// and which leaves the bytes Qt wrote untouched.

#include "report/PrintSystem.h"

#include <QByteArray>
#include <QDateTime>

// Appends the update; false (the data unchanged) when the data does not
// end in a classic cross-reference table and trailer.
bool AppendPdfDocumentInfo(QByteArray &pdf, const TPdfDocumentInfo &info, const QDateTime &created);
