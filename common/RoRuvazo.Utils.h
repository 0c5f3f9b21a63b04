#pragma once

#include "platform/Color.h"
#include "platform/Skin.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <initializer_list>

class QAbstractItemView;
class QComboBox;
class QScreen;
class QStyleOptionViewItem;
class QTabWidget;
class QWidget;
class TPageControl;
class TStrings;

// Routines the forms share: the skin, form placement, combo boxes, page controls,
// tree views and version numbers. None of them keeps state.

// False for the skins whose names make the program dark.
bool IsLightSkin(const TSkinManager& ASkinManager);
// Opens the file or address with its default handler or, with AProgram, starts the
// program with it as its one argument; no shell reads the name. True when it started.
bool ShellOpen(const QString& AFileName, const QString& AProgram = QString());
bool IsColorDark(TColor AColor);
// 1 when B is the newer version, -1 when A is, 0 when they are equal. Parts are compared
// number by number; a missing, empty or non-numeric part counts as -1, so 1.2.0 is
// newer than 1.2.
int CompareVersions(const QString& AVersionA, const QString& AVersionB);
// The program's sections of the highlighted tabs, panels and splitters. The colours come
// from the skin with AUseSkinColors, else from the two colour texts; a text that is no
// colour raises EConvertError.
QString GetSkinPatchSections(const TSkinManager& ASkinManager, bool AUseSkinColors, const QString& ABackgroundColor,
                             const QString& AFontColor);
bool MatchInteger(int AValue, std::initializer_list<int> AValues);
// Replaces the box's items by the values of the keys "0", "1" ... of the name=value
// list, each value once; the box keeps its text.
void FillComboFromValueList(const TStrings& AValueList, QComboBox& AComboBox);
// Puts the box's text first among its items (the most recent value first) and answers
// 0; -1 for an empty text.
int MoveComboTextToTop(QComboBox& AComboBox);
void SetFormCaption(QWidget& AForm, const QString& ACaption);
// Moves the form to (ALeft, ATop) when that is not (0, 0) and the form placed there
// overlaps a monitor by more than 100 pixels both ways (a form smaller than that: by
// all of it, which is the most it can); otherwise centres it on the
// main form (ACentreOnMainForm, when there is one) or on the primary screen, and fits
// it to the work area of the screen it is centred on (FitFormToWorkArea).
void SetFormPosition(QWidget& AForm, int ALeft, int ATop, bool ACentreOnMainForm);
// The arithmetic of SetFormPosition: the top-left corner for a form of ASize, given the
// monitors' bounds and the rectangle to centre on.
QPoint FormPosition(int ALeft, int ATop, const QSize& ASize, const QList<QRect>& AMonitors, const QRect& ACentreOn);
// The brush and text colours of a tree cell being painted, in the skin's colours of
// the section while the skin is active, else in the platform's.
void SetVirtualTreeCellColors(const QString& ASkinSection, QStyleOptionViewItem& AOption);
// While the skin is active the view takes the dark palette when the skin's edit
// colour is dark, else the light one.
void SetDarkModeTheme(QAbstractItemView& ATree);
// Close buttons on the tabs for AValue above 0: 1 on every tab, 2 on the active tab,
// 3 on the other tabs, 4 on the tab under the pointer. A page control with a single
// page shows none of its pages.
void SetPageControlCloseButtons(QTabWidget& APageControl, int AValue);
// The tabs' height, margin and spacing as the options give them at 96 dots per inch,
// scaled to the current density; the active tab bold, and enlarged by 2 pixels scaled;
// one row of tabs or several.
void SetPageControlTabLayout(TPageControl& APageControl, int AHeight, int AMargin, int ASpacing, bool ABoldActiveTab,
                             bool AEnlargeActiveTab, bool AMultiLine);
int ArrowStyleToIndex(TArrowStyle AValue);
TArrowStyle IndexToArrowStyle(int AValue);
int OptimizingPriorityToIndex(TOptimizingPriority AValue);
TOptimizingPriority IndexToOptimizingPriority(int AValue);
void SetAnimationEffects(TSkinManager& ASkinManager, bool AOn);
// Keeps the form inside the monitor's work area (the form's own monitor by default),
// 3 pixels from its edges; a sizeable form too large for it shrinks.
void FitFormToWorkArea(QWidget& AForm, const QScreen* AMonitor = nullptr);
// The arithmetic of FitFormToWorkArea on the form's bounds.
QRect FitRectToWorkArea(const QRect& ABounds, const QRect& AWorkArea, bool ASizeable);
