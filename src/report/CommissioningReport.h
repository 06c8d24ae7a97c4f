#pragma once
// The commissioning report: the pages after the wiring pages that tell what
// was done to a controller in one session: its identity and firmware, every
// value that differs between the as-found and the as-left parameter set, the
// changes the journal recorded, whether the controller saved them to its
// EEPROM, and the sign-off of the engineer and of the customer's acceptance
// on one page with the controller's serial number and firmware. Settings
// appear by the labels users read; values the controller counts by itself
// (its operating time) are no changes.

#include "model/ChangeJournal.h"
#include "model/ParameterCompare.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class TProject;
class TReportCanvas;
struct TReportPage;

struct TCommissioningData {
  enum TEepromState { esUnknown, esSaved, esUnsaved };

  QString ProjectName;
  QString Series;
  QString Extensions;
  QString Serial;
  QString Firmware;
  // Whether both sets were there to compare.
  bool HaveAsFound = false;
  bool HaveAsLeft = false;
  QList<TCompareRow> FoundToLeft;
  QList<TJournalEntry> Journal;
  TEepromState Eeprom = esUnknown;
  QString Engineer;
  QDate Date;
};

class TCommissioningReport {
public:
  // What the project knows of the controller with that serial number (the
  // newest as-found snapshot's controller when serial is empty): its
  // as-found and as-left snapshots compared, and the journal entries made
  // since the as-found was taken (this run's entries without an as-found).
  // Rows name the project's pins.
  static TCommissioningData FromProject(TProject &project, const QString &serial = QString());

  // Draws a page's frame and title block with its page number.
  using TPageFrame = std::function<void(TReportCanvas &canvas, int pageNumber)>;

  // Draws the report onto the painter, starting on a new page of the device
  // when startOnNewPage; the painter's origin is the page's top left corner.
  // Every page gets the frame (numbered from firstPageNumber); the text
  // stays inside it. Returns the number of pages drawn.
  static int Draw(QPainter &painter, QPagedPaintDevice &device, double pixelsPerMm, const TReportPage &page,
                  const TCommissioningData &data, bool startOnNewPage, int firstPageNumber = 1,
                  const TPageFrame &frame = TPageFrame());
};
