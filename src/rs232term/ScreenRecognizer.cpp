/*
 * Picks the button level from the screen texts the controller draws, judged at cursor moves.
 * cursorMoved keeps a row threshold: going home sets it high, so every named row is checked; a
 * switch sets it to 0, after which each move to a row at or below the threshold only records that
 * row. Only a move upward is checked again.
 */
#include "ScreenRecognizer.h"

const QList<TScreenRecognizer::TEntry> &TScreenRecognizer::table()
{
    // The controller's firmware speaks German or English; both titles are here.
    static const QList<TEntry> entries = {
        {QStringLiteral("ZEMO"), 2, 3},
        {QStringLiteral("Propventile:"), 3, 4},
        {QStringLiteral("Proportional Valves:"), 3, 4},
        {QStringLiteral("Analoge Eingaenge:"), 3, 4},
        {QStringLiteral("Analog Inputs:"), 3, 4},
        {QStringLiteral("Rampen:"), 3, 4},
        {QStringLiteral("Ramps:"), 3, 4},
        {QStringLiteral("Digitale Eingaenge:"), 3, 4},
        {QStringLiteral("Digital Inputs:"), 3, 4},
        {QStringLiteral("Digitale Ausgaenge:"), 3, 4},
        {QStringLiteral("Digital Outputs:"), 3, 4},
        {QStringLiteral("Diagnose:"), 3, 4},
        {QStringLiteral("Diagnosis:"), 3, 4},
        {QStringLiteral("Weitere Parameter:"), 3, 4},
        {QStringLiteral("Additional Parameters:"), 3, 4},
        {QStringLiteral("Parameter Editor"), 2, 2},
        {QStringLiteral("Analogwerte Parameter Editor"), 1, 2},
        {QStringLiteral("Changing Analog Parameters"), 1, 2},
        {QStringLiteral("Change "), 2, 2},
        {QStringLiteral("Digitalausgaenge Parametrieren"), 2, 2},
        {QStringLiteral("Benutzer"), 3, 2},
        {QStringLiteral("Change of User Parameters:"), 3, 2},
        {QStringLiteral("Reset"), 6, 1},
        {QStringLiteral("LOGGED OUT!"), 3, 1},
    };
    return entries;
}

int TScreenRecognizer::cursorMoved(int row, int column, const std::function<QString(int)> &rowText,
                                   int currentLevel)
{
    // Made 1-based to compare with m_threshold.
    const int r = row + 1;
    const int c = column + 1;
    if (r == 1 && c == 1) {
        // Cleared or homed: a new screen is coming; look at every row again.
        m_threshold = HomeThreshold;
        return 0;
    }
    // Example: after a switch the threshold is 0; a move to row index 3 sets it to 4, and a later
    // move to row index 1 (r 2) is above it and gets checked.
    if (r >= m_threshold) {
        m_threshold = r;
        return 0;
    }
    int level = 0;
    QString text;
    // rowText is called at most once per move, and only when some entry names this row.
    bool fetched = false;
    for (const TEntry &entry : table()) {
        if (entry.Row != row)
            continue;
        if (!fetched) {
            text = rowText(row);
            fetched = true;
        }
        if (text.contains(entry.Text)) {
            level = entry.Level;
            break;
        }
    }
    // A match for the level already shown returns 0 and keeps the threshold, so later moves are
    // still checked.
    if (level == 0 || level == currentLevel)
        return 0;
    // From 0, the next move only records its row instead of being checked.
    m_threshold = 0;
    return level;
}
