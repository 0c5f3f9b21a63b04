#include "platform/BandedPaint.h"

#include <QImage>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TBarCase
{
  const char* Name;
  QSize Size;
  int Maximum;
  int PageStep;
  int Value;
  bool Enabled;
};

void SetUpBar(QScrollBar& ABar, const TBarCase& ACase)
{
  ABar.resize(ACase.Size);
  ABar.setRange(0, ACase.Maximum);
  ABar.setPageStep(ACase.PageStep);
  ABar.setValue(ACase.Value);
  ABar.setEnabled(ACase.Enabled);
}

} // namespace

// The bands join into the picture the bar draws in one piece, wherever its slider stands and
// whatever its height modulo the band; a bar of the size of one drawn before, with its slider
// elsewhere or disabled, is drawn anew.
TEST(BandedPaint, TallScrollBarsLookTheSame)
{
  const TBarCase cases[] = {
    {"long slider at the top", QSize(14, 462), 56, 462, 0, true},
    {"the same slider at the end", QSize(14, 462), 56, 462, 56, true},
    {"the same bar disabled", QSize(14, 462), 56, 462, 56, false},
    {"short slider in the middle", QSize(14, 558), 20000, 400, 10000, true},
    {"slider at the end, uneven height", QSize(17, 301), 300, 100, 300, true},
    {"disabled", QSize(14, 200), 10, 50, 5, false},
    {"too low for bands", QSize(14, 60), 10, 5, 3, true},
  };
  for (const TBarCase& test : cases)
  {
    SCOPED_TRACE(test.Name);
    QScrollBar plain(Qt::Vertical);
    QScrollBar banded(Qt::Vertical);
    PaintInBands(banded);
    // Only Fusion is drawn in bands; under another style this test would prove nothing.
    ASSERT_EQ(static_cast<QProxyStyle*>(banded.style())->baseStyle()->name(), QStringLiteral("fusion"));
    SetUpBar(plain, test);
    SetUpBar(banded, test);
    const QImage expected = plain.grab().toImage();
    ASSERT_EQ(expected.size(), test.Size);
    EXPECT_EQ(banded.grab().toImage(), expected);
  }
}

namespace {

struct TFrameCase
{
  const char* Name;
  QSize Size;
  bool OpaquePage;
};

// A window holding a tab widget, away from its corner, with two pages.
QTabWidget& NewTabs(QWidget& AWindow, const TFrameCase& ACase)
{
  auto* tabs = new QTabWidget(&AWindow);
  auto* page = new QWidget;
  page->setAutoFillBackground(ACase.OpaquePage);
  tabs->addTab(page, QStringLiteral("Connection"));
  tabs->addTab(new QWidget, QStringLiteral("Options"));
  tabs->setGeometry(QRect(QPoint(7, 5), ACase.Size));
  AWindow.resize(ACase.Size + QSize(14, 10));
  // A hidden tab widget has not laid out the frame's place.
  AWindow.show();
  return *tabs;
}

} // namespace

// The frame around a tab widget's pages joins from its squares into the picture drawn in one
// piece, whatever its size modulo the square, and where an opaque page leaves only a ring of
// it to paint, both as grabbed and as the window shows it.
TEST(BandedPaint, TabWidgetFramesLookTheSame)
{
  const TFrameCase cases[] = {
    {"tall and wide", QSize(430, 481), false},
    {"tall and wide around an opaque page", QSize(430, 481), true},
    {"one square and a pixel", QSize(96, 96), false},
    {"wide and low", QSize(301, 70), true},
    {"within one square", QSize(60, 95), false},
  };
  for (const TFrameCase& test : cases)
  {
    SCOPED_TRACE(test.Name);
    QWidget plainWindow;
    QWidget bandedWindow;
    QTabWidget& plain = NewTabs(plainWindow, test);
    QTabWidget& banded = NewTabs(bandedWindow, test);
    PaintInBands(banded);
    ASSERT_EQ(static_cast<QProxyStyle*>(banded.style())->baseStyle()->name(), QStringLiteral("fusion"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plainWindow));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bandedWindow));
    const QImage expected = plain.grab().toImage();
    ASSERT_EQ(expected.size(), test.Size);
    EXPECT_EQ(banded.grab().toImage(), expected);
    QScreen& screen = *plainWindow.screen();
    const QImage shown = screen.grabWindow(plainWindow.winId()).toImage();
    EXPECT_EQ(shown.copy(QRect(QPoint(7, 5), test.Size)).convertToFormat(expected.format()), expected);
    EXPECT_EQ(screen.grabWindow(bandedWindow.winId()).toImage(), shown);
  }
}
