#pragma once

#include <QList>
#include <QString>

#include <functional>

// Follows the controller's menu by the texts it draws, so the function buttons
// show the level that fits the screen.
//
// The controller draws a screen from the top after clearing or homing the
// cursor. Each cursor move into a row that the table names looks into that
// row's text; a match switches the level. After a switch the recognizer rests
// until the cursor goes home or moves up again, so the text of a submenu
// further down cannot switch back.
class TScreenRecognizer
{
public:
    struct TEntry
    {
        QString Text;
        int Row = 0;   // screen row counted from 0
        int Level = 0;
    };

    // Tried in this order.
    static const QList<TEntry> &table();

    // A cursor move to (row, column), both counted from 0. rowText gives the
    // text of a screen row (counted from 0). Returns the level to switch to,
    // or 0 to leave the buttons as they are.
    int cursorMoved(int row, int column, const std::function<QString(int)> &rowText, int currentLevel);

private:
    // In rows counted from 1. A fresh terminal has its cursor home already,
    // so the first screen is looked at as if the cursor had just gone home
    // (the move there is never reported).
    int m_threshold = HomeThreshold;

    static constexpr int HomeThreshold = 99;
};
