#pragma once
// The wiring report: one page per module of the project (the controller and
// each extension board) with the module's housing, its terminal blocks and
// for every pin its number, PLC address, channel and connection name; every
// page with a frame, filing marks and the title block (project, description,
// file, date, user, device, page, our logo and address).
//
// Everything is drawn here with QPainter in millimetres from the page's top
// left corner, so a printer, the preview and the PDF file show the same page.
// The dialogs that choose printer or file belong to the main window.

#include "catalogue/TerminalBlockPos.h"

#include <QDate>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class TConfigDevice;
class TConnectionHeader;
class TConfiguration;
class TModule;
class TProject;
class TReportCanvas;
struct TCommissioningData;

// What a print run takes besides the project.
struct TReportSetup {
  const TConfiguration *Catalogue = nullptr;
  // The two address lines of the title block (the settings' Report keys).
  QString Address1;
  QString Address2;
  // The logged-on user, for the title block and the PDF's author.
  QString UserName;
  // Today; the title block shows it in the locale's short date format.
  QDate Today;
};

// The PDF's document information.
struct TPdfDocumentInfo {
  QString Title;
  QString Author;
  QString Subject;
  QString Creator;
  QString Producer;
};

// One page as the report sees it: size and the printer's unprintable edges
// in millimetres, upright or turned.
struct TReportPage {
  QSizeF Size;
  QMarginsF MinimumMargins;
  QPageLayout::Orientation Orientation = QPageLayout::Portrait;
};

// Where the elements of one pin of a drawn terminal block go.
enum class TPinSymbol { Socket, PlugLeft, PlugRight, PlugVertical };
enum class TJointSide { Left, Right, Above };
enum class TChannelSide { None, Left, Right };

struct TPinPlacement {
  double NameX = 0, NameY = 0;
  bool Vertical = false;
  TJointSide Joint = TJointSide::Right;
  double AddressX = 0, AddressY = 0;
  TChannelSide ChannelBox = TChannelSide::None;
  TPinSymbol Symbol = TPinSymbol::Socket;
  double SymbolX = 0, SymbolY = 0;
};

// A line of the text list of the blocks the housing drawing has no place
// for: a block's title (no header) or one of its pins.
struct TListedLine {
  QString Block;
  const TConnectionHeader *Header = nullptr;
};

// The four block placements the housing drawing knows.
class TBlockLayout {
public:
  // False for any other position and direction: such a block is listed as text.
  static bool IsDrawn(TTerminalBlockPos position, TTerminalBlockDirection direction);
  // Where the block's label starts; n is the catalogue block's pin count.
  static QPointF Label(TTerminalBlockPos position, double left, double top, int n);
  // Pin i (from 0) of a block of n pins.
  static TPinPlacement Pin(TTerminalBlockPos position, double left, double top, int n, int i);
};

class TPrintSystem {
public:
  static inline const QString JobTitle = QStringLiteral("QUOR ZEMO VT");
  // The margins asked of every page before the printer's own limits and
  // the binding margin raise them.
  static constexpr double DefaultMargin = 5;
  static constexpr double BindingMargin = 15;
  // No text of the report prints smaller, also where the drawing is reduced.
  static constexpr double MinimumPointSize = 7;

  explicit TPrintSystem(const TReportSetup &setup);

  // Author from the user, subject from the controller model and extension
  // boards, title from the project's name; creator and producer name us.
  TPdfDocumentInfo DocumentInfo(const TProject &project) const;

  // The margins a page is drawn with: the default ones raised to the
  // printer's minimum and the binding edge (left upright, top turned) to at
  // least the binding margin.
  static QMarginsF Margins(const TReportPage &page);
  // Where the module drawing starts: (left, top).
  static QPointF DrawingOrigin(const TReportPage &page);

  // The module drawing from its top to the end of the lower block's names.
  static constexpr double DrawingHeight = 227;
  // How much the module drawing is reduced to end above the title block:
  // 1 on an upright A4 page; a turned page is too low for the housing.
  static double DrawingScale(const TReportPage &page);

  // The modules of each page, by index: one page per module, also for a
  // module the catalogue does not know (its lines stand where the next
  // module's drawing would be drawn over them).
  QList<QList<qsizetype>> Pages(const TProject &project) const;

  // The whole report on a printer or PDF writer; the device's page layout
  // (size, orientation) is used as set. A module whose listed blocks do not
  // fit its page goes on over further pages. Returns the number of pages.
  // With commissioning data, the commissioning report follows the wiring
  // pages.
  int Print(QPagedPaintDevice &device, const TProject &project, const TCommissioningData *commissioning = nullptr) const;
  // One page onto any painter whose origin is the page's top left corner.
  // Returns the listed lines of blocks that did not fit on it.
  QList<TListedLine> DrawPage(QPainter &painter, double pixelsPerMm, const TReportPage &page, const TProject &project,
                              const QList<qsizetype> &modules, int pageNumber) const;
  // A further page for those lines, with the frame and title block;
  // returns the lines that still did not fit.
  QList<TListedLine> DrawContinuation(QPainter &painter, double pixelsPerMm, const TReportPage &page,
                                      const TProject &project, const QString &moduleName,
                                      const QList<TListedLine> &lines, int pageNumber) const;
  // The part of a page inside the frame and above the title block.
  static QRectF ContentArea(const TReportPage &page);

  // The report as a PDF file, written completely before it replaces the
  // file of that name. False with the reason when that fails.
  bool WritePdf(const TProject &project, const QString &fileName, QPageLayout::Orientation orientation,
                QString *error = nullptr, const TCommissioningData *commissioning = nullptr) const;

private:
  void DrawFrame(TReportCanvas &canvas, const TReportPage &page, const TProject &project, int pageNumber) const;
  QList<TListedLine> DrawModule(TReportCanvas &canvas, const TReportPage &page, const TModule &module,
                                const TConfigDevice &device) const;

  TReportSetup FSetup;
};
