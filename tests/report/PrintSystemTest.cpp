// Where the report puts things: block placements, margins, pages, and one
// page compared with a reference picture.
#include "QtPrinters.h"
#include "ReportTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct TPlacementCase {
  const char *Case;
  TTerminalBlockPos Position;
  int N, I;
  double NameX, NameY, AddressX, AddressY, SymbolX, SymbolY;
  bool Vertical;
  TChannelSide Channel;
  TPinSymbol Symbol;
};

TEST(BlockLayout, PinsOfTheFourPlacements)
{
  const double l = 100, t = 1000; // far apart, so a swapped coordinate shows
  // Going down the left top block, pins step 5 from t + 5, so pin 2 is at t + 15. The left bottom
  // block of 3 spans t + 170 to t + 180. A bottom right pin is vertical with no channel box.
  const TPlacementCase cases[] = {
    {"left top, first", tbLeftTop, 3, 0, l, t + 5, l + 50, t + 5, l + 45, t + 5, false, TChannelSide::Right,
     TPinSymbol::Socket},
    {"left top, third", tbLeftTop, 3, 2, l, t + 15, l + 50, t + 15, l + 45, t + 15, false, TChannelSide::Right,
     TPinSymbol::Socket},
    {"left bottom, first of 3", tbLeftBottom, 3, 0, l, t + 170, l + 50, t + 170, l + 45, t + 170, false,
     TChannelSide::Right, TPinSymbol::PlugLeft},
    {"left bottom, last of 3", tbLeftBottom, 3, 2, l, t + 180, l + 50, t + 180, l + 45, t + 180, false,
     TChannelSide::Right, TPinSymbol::PlugLeft},
    {"right top, second", tbRightTop, 6, 1, l + 135, t + 10, l + 105, t + 10, l + 121, t + 10, false,
     TChannelSide::Left, TPinSymbol::PlugRight},
    {"bottom right, second", tbBottomRight, 2, 1, l + 105, t + 190, l + 105, t + 164, l + 105, t + 180, true,
     TChannelSide::None, TPinSymbol::PlugVertical},
  };
  for (const TPlacementCase &c : cases) {
    SCOPED_TRACE(c.Case);
    const TPinPlacement p = TBlockLayout::Pin(c.Position, l, t, c.N, c.I);
    EXPECT_DOUBLE_EQ(p.NameX, c.NameX);
    EXPECT_DOUBLE_EQ(p.NameY, c.NameY);
    EXPECT_DOUBLE_EQ(p.AddressX, c.AddressX);
    EXPECT_DOUBLE_EQ(p.AddressY, c.AddressY);
    EXPECT_DOUBLE_EQ(p.SymbolX, c.SymbolX);
    EXPECT_DOUBLE_EQ(p.SymbolY, c.SymbolY);
    EXPECT_EQ(p.Vertical, c.Vertical);
    EXPECT_EQ(p.ChannelBox, c.Channel);
    EXPECT_EQ(p.Symbol, c.Symbol);
  }
  // The label of a block is placed relative to the same corner l, t and depends on the pin count.
  EXPECT_EQ(TBlockLayout::Label(tbLeftBottom, l, t, 3), QPointF(l + 47, t + 165));
  EXPECT_EQ(TBlockLayout::Label(tbBottomRight, l, t, 2), QPointF(l + 115, t + 180));

  // Only positions paired with the expected direction are drawn, so top left with left-right is
  // not drawn.
  EXPECT_TRUE(TBlockLayout::IsDrawn(tbLeftTop, tdTopDown));
  EXPECT_TRUE(TBlockLayout::IsDrawn(tbBottomRight, tdRightLeft));
  EXPECT_FALSE(TBlockLayout::IsDrawn(tbLeftTop, tdBottomUp));
  EXPECT_FALSE(TBlockLayout::IsDrawn(tbTopLeft, tdLeftRight));
}

TEST(PrintSystem, MarginsRiseToThePrinterAndTheBindingEdge)
{
  // QMarginsF lists left, top, right, bottom. The origin is the left margin plus 10 and the top
  // margin plus 25 upright, or plus 2 turned. The scale is (page height − bottom margin − 31 −
  // origin y) / 227, capped at 1: upright with no limits gives 231 / 227, so 1 is expected.
  struct TCase {
    const char *Case;
    QPageLayout::Orientation Orientation;
    QMarginsF Minimum, Expected;
    QPointF Origin;
    double Scale;
  } cases[] = {
    {"upright, no printer limits", QPageLayout::Portrait, {0, 0, 0, 0}, {15, 5, 5, 5}, {25, 30}, 1},
    {"upright, wide printer edges", QPageLayout::Portrait, {6, 7, 8, 20}, {15, 7, 8, 20}, {25, 32}, (297 - 20 - 31 - 32) / 227.0},
    {"turned: the top binds, drawing 2 below it", QPageLayout::Landscape, {0, 0, 0, 0}, {5, 15, 5, 5}, {15, 17}, (210 - 5 - 31 - 17) / 227.0},
    {"turned, wide printer edges", QPageLayout::Landscape, {6, 18, 8, 4}, {6, 18, 8, 5}, {16, 20}, (210 - 5 - 31 - 20) / 227.0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Case);
    // The page sizes are A4 in millimetres, swapped when turned.
    const QSizeF size = c.Orientation == QPageLayout::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
    const TReportPage page{size, c.Minimum, c.Orientation};
    EXPECT_EQ(TPrintSystem::Margins(page), c.Expected);
    EXPECT_EQ(TPrintSystem::DrawingOrigin(page), c.Origin);
    EXPECT_DOUBLE_EQ(TPrintSystem::DrawingScale(page), c.Scale);
  }
}

TEST(PrintSystem, OnePagePerModuleKnownOrNot)
{
  TReportFixture f;
  const TPrintSystem report(f.Setup());
  using TPages = QList<QList<qsizetype>>;
  // Each module gets its own page, listed by its module index.
  EXPECT_EQ(report.Pages(*f.Project), TPages({{0}, {1}}));

  for (const char *name : {"GHOST", "GHOST2"}) {
    TModule *module = f.Project->Modules().AddModule();
    module->SetName(QString::fromLatin1(name));
  }
  EXPECT_EQ(report.Pages(*f.Project), TPages({{0}, {1}, {2}, {3}}));
  TProject empty;
  // An empty project still gives one page, with no modules on it.
  EXPECT_EQ(report.Pages(empty), TPages({{}}));

  const TPdfDocumentInfo info = report.DocumentInfo(*f.Project);
  EXPECT_EQ(info.Title, "Press line 7");
  EXPECT_EQ(info.Author, "tester");
  // The subject is expected exactly as DocumentInfo builds it, with the trailing space.
  EXPECT_EQ(info.Subject, "ZEMO4 ");
}

// The first page at 3 pixels a millimetre against the picture kept with the
// tests (drawn with Nimbus Sans, the Arial twin of fonts-urw-base35). Glyphs
// differ a little between fonts of the same widths, so the pages are compared
// in cells of 3 mm: a cell counts as different when its mean grey differs
// by more than a fifth, and only a few such cells are allowed. Regenerate
// the picture with ZEMO_UPDATE_REFERENCE=1 after a deliberate change, and
// look at it.
TEST(PrintSystem, PageLooksLikeTheReference)
{
  TReportFixture f;
  const TPrintSystem report(f.Setup());
  constexpr double PixelsPerMm = 3;
  // At 3 pixels a millimetre the page is 630 by 891 pixels.
  QImage image(int(210 * PixelsPerMm), int(297 * PixelsPerMm), QImage::Format_Grayscale8);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    report.DrawPage(painter, PixelsPerMm, TReportPage{QSizeF(210, 297), {}, QPageLayout::Portrait}, *f.Project, {0}, 1);
  }
  const QString referenceFile = QStringLiteral(ZEMO_TEST_DATA_DIR "/report/page-portrait.png");
  // With the variable set, the reference is overwritten before the comparison, so that run
  // compares the page with itself.
  if (qEnvironmentVariableIsSet("ZEMO_UPDATE_REFERENCE"))
    image.save(referenceFile);
  const QImage reference = QImage(referenceFile).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(reference.size(), image.size()) << "missing or wrong-sized " << referenceFile.toStdString();

  // 9 pixels are 3 mm. Both 630 and 891 divide by 9, so the grid is 70 by 99, which makes 6930
  // cells.
  constexpr int Cell = 9;
  int cells = 0, different = 0;
  for (int y = 0; y + Cell <= image.height(); y += Cell) {
    for (int x = 0; x + Cell <= image.width(); x += Cell) {
      int sumA = 0, sumB = 0;
      for (int dy = 0; dy < Cell; ++dy) {
        const uchar *a = image.constScanLine(y + dy) + x;
        const uchar *b = reference.constScanLine(y + dy) + x;
        for (int dx = 0; dx < Cell; ++dx) {
          sumA += a[dx];
          sumB += b[dx];
        }
      }
      ++cells;
      // A cell differs when its grey sums differ by more than 9 × 9 × 255 / 5 = 4131, a fifth of a
      // full cell.
      if (std::abs(sumA - sumB) > Cell * Cell * 255 / 5)
        ++different;
    }
  }
  // Fewer than 6930 / 200 = 34 cells may differ.
  EXPECT_LT(different, cells / 200) << different << " of " << cells << " cells differ";

}

} // namespace
