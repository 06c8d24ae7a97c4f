#include "report/PrintSystem.h"

#include "catalogue/ConfigDevice.h"
#include "catalogue/Configuration.h"
#include "project/Project.h"
#include "report/PdfInfo.h"
#include "report/ReportCanvas.h"
#include "report/ReportLogo.h"

#include <QBuffer>
#include "report/CommissioningReport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

QString Tr(const char *text)
{
  return QCoreApplication::translate("Printing", text);
}

bool IsLineBreak(QChar ch)
{
  return ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
}

// How the address lines are set below the logo: one line each at the
// largest size from 10 points down at which each fits; where even 7 points
// do not do, broken at blanks into more lines, at the largest size at which
// they fit a box that takes some room from the logo. Nothing of the
// address is cut off on the way.
struct TAddressLayout {
  double PointSize = 10;
  QStringList Lines;
  double Height = 0; // the room the lines take, in mm
};

constexpr double AddressRoom = 8.8;     // below the logo, as the block is drawn
constexpr double AddressRoomMost = 14;  // the logo keeps at least 14 mm

TAddressLayout LayoutAddress(TReportCanvas &canvas, double width, const QStringList &address)
{
  TAddressLayout layout;
  for (double size = 10; size >= 7; size -= 0.5) {
    canvas.SetFont(size);
    bool fits = address.size() * canvas.LineHeight() <= AddressRoom;
    for (const QString &line : address)
      fits = fits && canvas.TextWidth(line) <= width;
    if (fits) {
      layout.PointSize = size;
      layout.Lines = address;
      layout.Height = AddressRoom;
      return layout;
    }
  }
  for (double size = 8; size >= 5; size -= 0.5) {
    canvas.SetFont(size);
    layout.PointSize = size;
    layout.Lines.clear();
    for (const QString &line : address)
      layout.Lines << (line.trimmed().isEmpty() ? QStringList{QString()} : canvas.Wrap(line, width));
    layout.Height = qMax(AddressRoom, layout.Lines.size() * canvas.LineHeight());
    if (layout.Height <= AddressRoomMost)
      break;
  }
  layout.Height = qMin(layout.Height, AddressRoomMost);
  return layout;
}

void DrawAddress(TReportCanvas &canvas, double x, double y, const TAddressLayout &layout)
{
  canvas.SetFont(layout.PointSize);
  for (int i = 0; i < layout.Lines.size() && (i + 1) * canvas.LineHeight() <= layout.Height + 0.01; ++i)
    canvas.TextAt(x, y + i * canvas.LineHeight(), layout.Lines[i]);
}

} // namespace

// --- block placements ------------------------------------------------------------------------

bool TBlockLayout::IsDrawn(TTerminalBlockPos position, TTerminalBlockDirection direction)
{
  return (position == tbLeftTop && direction == tdTopDown) || (position == tbLeftBottom && direction == tdBottomUp) ||
         (position == tbRightTop && direction == tdTopDown) || (position == tbBottomRight && direction == tdRightLeft);
}

QPointF TBlockLayout::Label(TTerminalBlockPos position, double left, double top, int n)
{
  switch (position) {
  case tbLeftTop: return {left + 47, top};
  case tbLeftBottom: return {left + 47, top + 180 - 5.0 * n};
  case tbRightTop: return {left + 123, top};
  case tbBottomRight: return {left + 115, top + 180};
  default: return {left, top};
  }
}

TPinPlacement TBlockLayout::Pin(TTerminalBlockPos position, double left, double top, int n, int i)
{
  TPinPlacement p;
  switch (position) {
  case tbLeftTop:
  case tbLeftBottom: {
    const double y = position == tbLeftTop ? top + 5 + 5.0 * i : top + 185 - 5.0 * (n - i);
    // As on the right side, mirrored: the name box outside the housing with
    // its joint ending on the wall (left + 37), the drawing's left edge 10
    // inside the frame as its right edge is 10 inside on the other side.
    p.NameX = left;
    p.NameY = y;
    p.Joint = TJointSide::Right;
    p.AddressX = left + 50;
    p.AddressY = y;
    p.ChannelBox = TChannelSide::Right;
    p.Symbol = position == tbLeftTop ? TPinSymbol::Socket : TPinSymbol::PlugLeft;
    p.SymbolX = left + 45;
    p.SymbolY = y;
    break;
  }
  case tbRightTop:
    p.NameX = left + 135;
    p.NameY = top + 5 + 5.0 * i;
    p.Joint = TJointSide::Left;
    p.AddressX = left + 105;
    p.AddressY = p.NameY;
    p.ChannelBox = TChannelSide::Left;
    p.Symbol = TPinSymbol::PlugRight;
    p.SymbolX = left + 121;
    p.SymbolY = p.NameY;
    break;
  case tbBottomRight:
    p.Vertical = true;
    p.NameX = left + 110 - 5.0 * i;
    p.NameY = top + 190;
    p.Joint = TJointSide::Above;
    p.AddressX = p.NameX;
    p.AddressY = top + 164;
    p.ChannelBox = TChannelSide::None;
    p.Symbol = TPinSymbol::PlugVertical;
    p.SymbolX = p.NameX;
    p.SymbolY = top + 180;
    break;
  default:
    break;
  }
  return p;
}

// --- the print system ------------------------------------------------------------------------

TPrintSystem::TPrintSystem(const TReportSetup &setup)
  : FSetup(setup)
{
}

TPdfDocumentInfo TPrintSystem::DocumentInfo(const TProject &project) const
{
  TPdfDocumentInfo info;
  info.Title = project.Name();
  info.Author = FSetup.UserName;
  info.Subject = project.ZEMO().Series() + QLatin1Char(' ') + project.ZEMO().Extensions();
  info.Creator = QStringLiteral("ZEMO VT " ZEMO_PROGRAM_VERSION);
  info.Producer = QStringLiteral("QUOR Vendral ZEMO VT " ZEMO_PROGRAM_VERSION);
  return info;
}

QMarginsF TPrintSystem::Margins(const TReportPage &page)
{
  const QMarginsF &min = page.MinimumMargins;
  QMarginsF m(std::max(DefaultMargin, min.left()), std::max(DefaultMargin, min.top()),
              std::max(DefaultMargin, min.right()), std::max(DefaultMargin, min.bottom()));
  if (page.Orientation == QPageLayout::Portrait)
    m.setLeft(std::max(m.left(), BindingMargin));
  else
    m.setTop(std::max(m.top(), BindingMargin));
  return m;
}

QPointF TPrintSystem::DrawingOrigin(const TReportPage &page)
{
  const QMarginsF m = Margins(page);
  return {m.left() + 10, m.top() + (page.Orientation == QPageLayout::Portrait ? 25 : 2)};
}

double TPrintSystem::DrawingScale(const TReportPage &page)
{
  const double top = DrawingOrigin(page).y();
  const double bottom = page.Size.height() - Margins(page).bottom() - 31;
  return std::clamp((bottom - top) / DrawingHeight, 0.1, 1.0);
}

QList<QList<qsizetype>> TPrintSystem::Pages(const TProject &project) const
{
  QList<QList<qsizetype>> pages;
  for (qsizetype i = 0; i < project.Modules().Count(); ++i)
    pages.append(QList<qsizetype>{i});
  // A project without modules still prints its title block.
  if (pages.isEmpty())
    pages.append(QList<qsizetype>());
  return pages;
}

int TPrintSystem::Print(QPagedPaintDevice &device, const TProject &project, const TCommissioningData *commissioning) const
{
  QPageLayout layout = device.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  TReportPage page;
  page.Size = layout.fullRect(QPageLayout::Millimeter).size();
  page.MinimumMargins = layout.minimumMargins();
  page.Orientation = layout.orientation();
  const double pixelsPerMm = device.logicalDpiX() / 25.4;
  // The painter starts at the paintable area; the report measures from the paper's corner.
  const QPointF paintOrigin = layout.paintRectPixels(device.logicalDpiX()).topLeft();

  QPainter painter;
  if (!painter.begin(&device))
    return 0;
  int count = 0;
  auto begin = [&] {
    if (count++ > 0)
      device.newPage();
    painter.save();
    painter.translate(-paintOrigin);
  };
  for (const QList<qsizetype> &modules : Pages(project)) {
    begin();
    QList<TListedLine> rest = DrawPage(painter, pixelsPerMm, page, project, modules, count);
    painter.restore();
    // The blocks listed as text go on over as many pages as they need.
    const QString moduleName = modules.isEmpty() ? QString() : project.Modules().Items(modules.constLast())->Name();
    while (!rest.isEmpty()) {
      begin();
      const qsizetype before = rest.size();
      rest = DrawContinuation(painter, pixelsPerMm, page, project, moduleName, rest, count);
      painter.restore();
      if (rest.size() == before)
        break; // a page too small for a single line
    }
  }
  if (commissioning) {
    painter.save();
    painter.translate(-paintOrigin);
    count += TCommissioningReport::Draw(painter, device, pixelsPerMm, page, *commissioning, count > 0, count + 1,
                                        [&](TReportCanvas &canvas, int number) { DrawFrame(canvas, page, project, number); });
    painter.restore();
  }
  painter.end();
  return count;
}

QList<TListedLine> TPrintSystem::DrawPage(QPainter &painter, double pixelsPerMm, const TReportPage &page,
                                          const TProject &project, const QList<qsizetype> &modules, int pageNumber) const
{
  TReportCanvas canvas(painter, pixelsPerMm);
  DrawFrame(canvas, page, project, pageNumber);
  const QPointF origin = DrawingOrigin(page);
  double unknownLine = origin.y() + 5;
  QList<TListedLine> rest;
  for (const qsizetype index : modules) {
    const TModule *module = project.Modules().Items(index);
    if (!module)
      continue;
    const TConfigDevice *device = FSetup.Catalogue ? FSetup.Catalogue->FindDevice(module->Name()) : nullptr;
    if (device) {
      rest << DrawModule(canvas, page, *module, *device);
      continue;
    }
    // Several unknown modules in a row go one under the other.
    canvas.SetFont(16);
    canvas.TextAt(origin.x() + 85, unknownLine, module->Name());
    unknownLine += canvas.LineHeight();
    canvas.TextAt(origin.x() + 85, unknownLine, Tr("unknown Device"));
    unknownLine += canvas.LineHeight();
  }
  return rest;
}

void TPrintSystem::DrawFrame(TReportCanvas &canvas, const TReportPage &page, const TProject &project,
                             int pageNumber) const
{
  const QMarginsF m = Margins(page);
  const double w = page.Size.width(), h = page.Size.height();
  const double L = m.left(), T = m.top();
  const double r = w - m.right(), s = h - m.bottom(), c = r - 70;

  // Filing marks: the fold at half the page, the punch holes 40 and 120 from it.
  canvas.SetPenWidth(1);
  if (page.Orientation == QPageLayout::Portrait) {
    const double edge = page.MinimumMargins.left(), mid = h / 2;
    canvas.Line(edge, mid, edge + 3, mid);
    for (const double d : {-120.0, -40.0, 40.0, 120.0})
      canvas.Line(edge + 3, mid + d, edge + 5, mid + d);
  } else {
    const double edge = page.MinimumMargins.top(), mid = w / 2;
    canvas.Line(mid, edge, mid, edge + 3);
    for (const double d : {-120.0, -40.0, 40.0, 120.0})
      canvas.Line(mid + d, edge + 3, mid + d, edge + 5);
  }

  canvas.Rectangle(L, T, r, s);
  canvas.Line(L, s - 30, r, s - 30);
  canvas.Line(c, s - 30, c, s);

  canvas.SetFont(16);
  canvas.TextAt(L + 1, s - 29, canvas.Cut(project.Name(), c - L));
  double line = s - 29 + canvas.LineHeight();

  // The description wraps at blanks where a word would be cut, keeps its own
  // line breaks and stops where the title block's lower rows begin.
  canvas.SetFont(7);
  QString rest = project.Description();
  while (!rest.isEmpty() && line < s - 11) {
    QString part = canvas.Cut(rest, c - L - 2);
    if (part.isEmpty())
      part = rest.left(1);
    if (canvas.TextWidth(part) > c - L - 7 && part.size() < rest.size() && !part.back().isSpace() &&
        !rest.at(part.size()).isSpace()) {
      const qsizetype blank = part.lastIndexOf(QLatin1Char(' '));
      if (blank > 0)
        part = part.left(blank);
    }
    for (qsizetype i = 0; i < part.size(); ++i) {
      if (IsLineBreak(part.at(i))) {
        part = part.left(i);
        break;
      }
    }
    canvas.TextAt(L + 1, line, part.trimmed());
    qsizetype taken = part.size();
    while (taken < rest.size() && IsLineBreak(rest.at(taken)))
      ++taken;
    rest.remove(0, taken);
    line += canvas.LineHeight();
  }

  canvas.Line(L, s - 7.5, c, s - 7.5);
  const QString file = project.Filename().isEmpty() ? Tr("Project: not saved") : Tr("Project: ") + project.Filename();
  canvas.TextAt(L + 1, s - 7, canvas.Cut(file, c - L));

  // The bottom row: date from the left, page and device name from the right,
  // the user in what room is left between them.
  canvas.Line(L, s - 3.5, c, s - 3.5);
  const QString date = Tr("Date: ") + QLocale().toString(FSetup.Today, QLocale::ShortFormat);
  canvas.TextAt(L + 1, s - 3, date);
  const double dateSeparator = L + 1 + canvas.TextWidth(date) + 2;
  canvas.Line(dateSeparator, s - 3.5, dateSeparator, s);

  const QString pageText = Tr("Page: ") + QString::number(pageNumber);
  const double pageSeparator = c - 2 - canvas.TextWidth(pageText);
  canvas.Line(pageSeparator, s - 3.5, pageSeparator, s);
  canvas.TextAt(pageSeparator + 1, s - 3, pageText);

  const QString deviceText = project.ZEMO().DokuManName();
  const double deviceSeparator = pageSeparator - 2 - canvas.TextWidth(deviceText);
  canvas.Line(deviceSeparator, s - 3.5, deviceSeparator, s);
  canvas.TextAt(deviceSeparator + 1, s - 3, deviceText);

  const QString user = Tr("User: ") + FSetup.UserName;
  canvas.TextAt(dateSeparator + 1, s - 3, canvas.Cut(user, deviceSeparator - dateSeparator - 2));

  const TAddressLayout address = LayoutAddress(canvas, r - c - 2, {FSetup.Address1, FSetup.Address2});
  DrawReportLogo(canvas.Painter(), canvas.R(c + 1, s - 29, r - 1, s - 1.2 - address.Height));

  DrawAddress(canvas, c + 1, s - 0.2 - address.Height, address);
}

namespace {

// smallest: the least point size in the drawing's own scale that still
// prints at the report's smallest size.
void DrawPin(TReportCanvas &canvas, const TPinPlacement &p, const QString &name, const TPinInfo &pin, double smallest)
{
  canvas.SetPenWidth(1);
  canvas.SetFont(std::max(9.0, smallest));
  if (!p.Vertical) {
    canvas.Rectangle(p.NameX, p.NameY, p.NameX + 35, p.NameY + 4);
    canvas.TextAt(p.NameX + 0.2, p.NameY + 0.1, canvas.Cut(name, 34.6));
    if (p.Joint == TJointSide::Left)
      canvas.Line(p.NameX - 2, p.NameY + 2, p.NameX, p.NameY + 2);
    else
      canvas.Line(p.NameX + 35, p.NameY + 2, p.NameX + 37, p.NameY + 2);

    canvas.Rectangle(p.AddressX, p.AddressY, p.AddressX + 16, p.AddressY + 4);
    canvas.TextAt(p.AddressX + 0.2, p.AddressY + 0.1, canvas.Cut(pin.PLCAddress(), 15));
    if (pin.Channel() >= 0 && p.ChannelBox != TChannelSide::None) {
      const double x = p.ChannelBox == TChannelSide::Right ? p.AddressX + 16 : p.AddressX - 4;
      canvas.Rectangle(x, p.AddressY, x + 4, p.AddressY + 4);
      // A number is never cut: "16" cut to "1" would name another channel.
      const QString channel = QString::number(pin.Channel());
      canvas.TextAt(x + 4 - 0.2 - canvas.TextWidth(channel), p.AddressY + 0.1, channel);
    }
  } else {
    // The text starts inside the box, as on the horizontal boxes; the joint
    // above it stays clear.
    canvas.Rectangle(p.NameX, p.NameY, p.NameX + 4, p.NameY + 35);
    canvas.TextDown(p.NameX + 1.2, p.NameY + 0.2, canvas.Cut(name, 34.6));
    canvas.Line(p.NameX + 2, p.NameY - 2, p.NameX + 2, p.NameY);
    canvas.Rectangle(p.AddressX, p.AddressY, p.AddressX + 4, p.AddressY + 16);
    canvas.TextDown(p.AddressX + 1.2, p.AddressY + 0.2, canvas.Cut(pin.PLCAddress(), 15.6));
  }

  if (pin.Pin() < 1)
    return;
  const double x = p.SymbolX, y = p.SymbolY;
  canvas.SetFont(std::max(7.0, smallest));
  canvas.TextDown(x + 2, y + 0.05, QString::number(pin.Pin()));
  switch (p.Symbol) {
  case TPinSymbol::Socket:
    canvas.Line(x + 1.5, y + 2, x + 5, y + 2);
    canvas.RightHalfCircle(x, y + 2, 3);
    break;
  case TPinSymbol::PlugLeft:
    canvas.Line(x + 1.5, y + 2, x + 5, y + 2);
    canvas.SetPenWidth(10);
    canvas.Line(x, y + 1.99, x + 1.5, y + 1.99);
    break;
  case TPinSymbol::PlugRight:
    canvas.Line(x, y + 2, x + 1.5, y + 2);
    canvas.SetPenWidth(10);
    canvas.Line(x + 1.5, y + 1.99, x + 5, y + 1.99);
    break;
  case TPinSymbol::PlugVertical:
    canvas.Line(x + 1.5, y, x + 1.5, y + 2);
    canvas.SetPenWidth(10);
    canvas.Line(x + 1.49, y + 2, x + 1.49, y + 5);
    break;
  }
  canvas.SetPenWidth(1);
}

// Blocks without a place on the housing, as text, in columns of the area:
// every pin of every block, a block that goes on in the next column (or
// on the next page) named again with "continued" above its further pins.
// The area's last line is kept for saying that the list goes on. Returns
// the lines that did not fit.
QList<TListedLine> ListBlocks(TReportCanvas &canvas, const QRectF &area, const QList<TListedLine> &lines)
{
  constexpr double ColumnWidth = 62;
  canvas.SetFont(7);
  const double lineHeight = canvas.LineHeight();
  const int perColumn = int((area.height() + 0.01) / lineHeight) - 1;
  const int columns = int((area.width() + 2.01) / ColumnWidth);
  if (perColumn < 2 || columns < 1)
    return lines;

  qsizetype next = 0;
  for (int column = 0; column < columns && next < lines.size(); ++column) {
    const double x = area.left() + column * ColumnWidth;
    double y = area.top();
    int room = perColumn;
    auto title = [&](const QString &text) {
      canvas.TextAt(x, y, canvas.Cut(text, ColumnWidth - 2));
      canvas.Line(x, y + lineHeight, x + ColumnWidth - 2, y + lineHeight);
      y += lineHeight;
      --room;
    };
    // A column that starts inside a block names it again.
    if (lines[next].Header)
      title(Tr("%1 (continued)").arg(lines[next].Block));
    while (next < lines.size() && room > 0) {
      const TListedLine &line = lines[next];
      if (!line.Header) {
        // A block's title does not stand alone at a column's foot.
        if (room < 2)
          break;
        title(line.Block);
        ++next;
        continue;
      }
      const TPinInfo &pin = line.Header->PinInfo();
      canvas.TextAt(x, y, QString::number(pin.Pin()));
      canvas.TextAt(x + 5, y, canvas.Cut(pin.PLCAddress(), 16));
      if (pin.Channel() >= 0)
        canvas.TextAt(x + 22, y, QString::number(pin.Channel()));
      canvas.TextAt(x + 28, y, canvas.Cut(line.Header->Name(), ColumnWidth - 30));
      y += lineHeight;
      --room;
      ++next;
    }
  }
  const QList<TListedLine> rest = lines.mid(next);
  if (!rest.isEmpty())
    canvas.TextAt(area.left(), area.top() + perColumn * lineHeight, Tr("continued on the next page"));
  return rest;
}

} // namespace

QList<TListedLine> TPrintSystem::DrawModule(TReportCanvas &canvas, const TReportPage &page, const TModule &module,
                                            const TConfigDevice &device) const
{
  const QPointF origin = DrawingOrigin(page);
  const double left = origin.x(), top = origin.y();
  const double scale = DrawingScale(page);
  QPainter &painter = canvas.Painter();
  painter.save();
  painter.translate(canvas.P(left, top));
  painter.scale(scale, scale);
  painter.translate(-canvas.P(left, top));

  canvas.SetPenWidth(10);
  canvas.Rectangle(left + 37, top, left + 133, top + 188);
  canvas.SetPenWidth(1);
  canvas.SetFont(16);
  canvas.TextDown(left + 85, top + 5, device.Name());
  // A turned page draws the housing smaller; its texts stay readable.
  const double smallest = MinimumPointSize / scale;

  QList<TListedLine> listed;
  bool bottomDrawn = false;
  for (const QString &blockName : module.BlockNames(false)) {
    const QList<TConnectionHeader *> headers = module.HeadersOfBlock(blockName, false);
    const TConfigTerminalBlock *block = device.FindTerminalBlock(blockName);
    if (!block || !TBlockLayout::IsDrawn(block->Position(), block->Direction())) {
      listed.append({blockName, nullptr});
      for (const TConnectionHeader *header : headers)
        listed.append({blockName, header});
      continue;
    }
    const int n = int(block->Count());
    const QPointF label = TBlockLayout::Label(block->Position(), left, top, n);
    bottomDrawn = bottomDrawn || block->Position() == tbBottomRight;
    canvas.SetFont(std::max(7.0, smallest));
    canvas.TextDown(label.x(), label.y(), blockName);
    // The power block shows what its pins are for; its names are fixed.
    const bool showsInfo = block->Position() == tbBottomRight && blockName.toUpper() == QLatin1String("X30");
    for (qsizetype i = 0; i < headers.size(); ++i) {
      const TConnectionHeader &header = *headers[i];
      DrawPin(canvas, TBlockLayout::Pin(block->Position(), left, top, n, int(i)),
              showsInfo ? header.PinInfo().ConnectionInfo() : header.Name(), header.PinInfo(), smallest);
    }
  }
  painter.restore();
  if (listed.isEmpty())
    return listed;

  const QMarginsF m = Margins(page);
  const double r = page.Size.width() - m.right(), s = page.Size.height() - m.bottom();
  // Upright below the housing, beside the bottom block's names where it
  // has one; turned right of the drawing.
  const double uprightRight = bottomDrawn ? left + 70 * scale : r - 2;
  const QRectF area = page.Orientation == QPageLayout::Portrait
                        ? QRectF(QPointF(m.left() + 2, top + 192 * scale), QPointF(uprightRight, s - 31))
                        : QRectF(QPointF(left + 175 * scale, top), QPointF(r - 2, s - 31));
  return ListBlocks(canvas, area, listed);
}

QRectF TPrintSystem::ContentArea(const TReportPage &page)
{
  const QMarginsF m = Margins(page);
  return QRectF(QPointF(m.left() + 2, m.top() + 3),
                QPointF(page.Size.width() - m.right() - 2, page.Size.height() - m.bottom() - 32));
}

QList<TListedLine> TPrintSystem::DrawContinuation(QPainter &painter, double pixelsPerMm, const TReportPage &page,
                                                  const TProject &project, const QString &moduleName,
                                                  const QList<TListedLine> &lines, int pageNumber) const
{
  TReportCanvas canvas(painter, pixelsPerMm);
  DrawFrame(canvas, page, project, pageNumber);
  QRectF area = ContentArea(page);
  canvas.SetFont(12);
  canvas.TextAt(area.left(), area.top(), Tr("%1 (continued)").arg(moduleName));
  area.setTop(area.top() + canvas.LineHeight() * 1.5);
  return ListBlocks(canvas, area, lines);
}

bool TPrintSystem::WritePdf(const TProject &project, const QString &fileName, QPageLayout::Orientation orientation,
                            QString *error, const TCommissioningData *commissioning) const
{
  const TPdfDocumentInfo info = DocumentInfo(project);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(info.Title);
    writer.setCreator(info.Creator);
    Print(writer, project, commissioning);
  }
  QByteArray pdf = buffer.data();
  // Title, author and subject are what a document archive files the
  // report by; a file without them is not the report asked for.
  if (!AppendPdfDocumentInfo(pdf, info, QDateTime::currentDateTime())) {
    if (error)
      *error = QCoreApplication::translate("TPrintSystem", "The document information cannot be added to the PDF file.");
    return false;
  }

  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
    if (error)
      *error = file.errorString();
    return false;
  }
  return true;
}
