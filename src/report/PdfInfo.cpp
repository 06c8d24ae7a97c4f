/*
 * Appends a PDF incremental update that adds a document information dictionary. It reads the last
 * trailer for the object count, the catalog reference, the optional file ID and the previous
 * cross-reference offset. It then writes the info object under the next free number, a one-entry
 * cross-reference section, and a trailer that chains back through /Prev.
 */
#include "report/PdfInfo.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

// A text string as UTF-16 with byte-order mark, in hexadecimal: no escaping
// rules to get wrong, and any character survives.
QByteArray PdfText(const QString &text)
{
  // The FEFF byte-order mark is followed by four uppercase hex digits per UTF-16 unit, so "A"
  // becomes 0041.
  QByteArray bytes("<FEFF");
  for (const QChar ch : text)
    bytes += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
  return bytes + '>';
}

QByteArray PdfDate(const QDateTime &when)
{
  // The offset is in seconds; for example, 5400 gives 90 minutes, written as +01'30'.
  const int offset = when.offsetFromUtc();
  QByteArray text = "(D:" + when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
  if (offset == 0) {
    text += "Z";
  } else {
    const int minutes = std::abs(offset) / 60;
    text += offset < 0 ? "-" : "+";
    text += QByteArray::number(minutes / 60).rightJustified(2, '0') + "'" +
            QByteArray::number(minutes % 60).rightJustified(2, '0') + "'";
  }
  return text + ")";
}

} // namespace

bool AppendPdfDocumentInfo(QByteArray &pdf, const TPdfDocumentInfo &info, const QDateTime &created)
{
  const qsizetype trailerAt = pdf.lastIndexOf("trailer");
  const qsizetype startXrefAt = pdf.lastIndexOf("startxref");
  // The trailer must come before startxref, otherwise the file has no classic trailer.
  if (trailerAt < 0 || startXrefAt < trailerAt)
    return false;
  const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startXrefAt - trailerAt));
  const QString tail = QString::fromLatin1(pdf.mid(startXrefAt));

  const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
  const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
  const auto id = QRegularExpression(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])")).match(trailer);
  const auto prev = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
  if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
    return false;
  // /Size is one past the highest object number, so it is the free number for the new object.
  const int number = size.captured(1).toInt();

  if (!pdf.endsWith('\n'))
    pdf += '\n';
  // The new object's byte offset is recorded for its cross-reference entry.
  const qsizetype objectAt = pdf.size();
  pdf += QByteArray::number(number) + " 0 obj\n<<\n";
  pdf += "/Title " + PdfText(info.Title) + "\n";
  pdf += "/Author " + PdfText(info.Author) + "\n";
  pdf += "/Subject " + PdfText(info.Subject) + "\n";
  pdf += "/Creator " + PdfText(info.Creator) + "\n";
  pdf += "/Producer " + PdfText(info.Producer) + "\n";
  pdf += "/CreationDate " + PdfDate(created) + "\n";
  pdf += ">>\nendobj\n";

  const qsizetype xrefAt = pdf.size();
  pdf += "xref\n" + QByteArray::number(number) + " 1\n";
  // Every entry is exactly 20 bytes, end of line included.
  pdf += QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n\r\n";
  // /Size grows by one, and /Prev keeps the earlier table reachable for the original objects.
  pdf += "trailer\n<<\n/Size " + QByteArray::number(number + 1) + "\n/Root " + root.captured(1).toLatin1() +
         "\n/Info " + QByteArray::number(number) + " 0 R\n/Prev " + prev.captured(1).toLatin1() + "\n";
  if (id.hasMatch())
    pdf += "/ID " + id.captured(1).toLatin1() + "\n";
  pdf += ">>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
  return true;
}
