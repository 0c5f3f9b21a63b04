#pragma once

// Helpers of the tests that walk the program as one user would: the pages of an object
// frame shown, pictures to look at, the texts of the boxes shown, a value read on a
// connection.

#include "app/core/Reredure.Connections.h"
#include "app/workspace/Reredure.Frame.Database.Kind.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Firebird.Query.h"
#include "platform/DataSet.Fields.h"
#include "tests/support/MessageCapture.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

// A shown window holding the object frames a test opens; Close (or the end of the window)
// closes their queries and frees them.
class TFrameWindow
{
public:
  TFrameWindow()
  {
    Window.resize(1000, 600);
    new QVBoxLayout(&Window);
    Window.show();
  }
  ~TFrameWindow() { Close(); }

  template <class T>
  T& Make(TConnection& AConnection, const QString& AName)
  {
    T* frame = TDatabaseBaseFrame::Create<T>(&Window, &AConnection, AName);
    Window.layout()->addWidget(frame);
    frame->SetVisible(true);
    FFrames.push_back(frame);
    return *frame;
  }
  void Close()
  {
    for (TDatabaseBaseFrame* frame : FFrames)
    {
      frame->CloseQueries();
      delete frame;
    }
    FFrames.clear();
  }

  QWidget Window;

private:
  std::vector<TDatabaseBaseFrame*> FFrames;
};

inline void WalkPicture(QWidget& AWidget, const QString& AName)
{
  QApplication::processEvents();
  AWidget.grab().save(QStringLiteral("/tmp/walk_%1.png").arg(AName));
}

inline QStringList WalkTexts(const TMessageCapture& ABoxes)
{
  QStringList texts;
  for (const TMessageDlgRequest& box : ABoxes.Messages())
    texts << box.Text;
  return texts;
}

inline QVariant WalkValue(TConnection& AConnection, const QString& ASQL)
{
  TIBCQuery query(&AConnection);
  query.SetSQL(ASQL);
  query.Open();
  return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
}

inline QStringList VisiblePageCaptions(const TDatabaseBaseFrame& AFrame)
{
  QStringList captions;
  for (int i = 0; i < AFrame.PageControl->PageCount(); ++i)
    if (AFrame.PageControl->Pages(i)->TabVisible())
      captions << AFrame.PageControl->Pages(i)->Caption();
  return captions;
}

// The page becomes the active one as a click on its tab makes it.
inline void ShowObjectPage(TDatabaseKindFrame& AFrame, const QString& ACaption)
{
  TTabSheet* page = AFrame.Page(ACaption);
  ASSERT_NE(page, nullptr) << ACaption.toStdString();
  if (page->PageControl() != AFrame.PageControl)
  {
    AFrame.PageControl->SetActivePage(AFrame.Page(AFrame.Kind().NestedCaption));
    AFrame.PageControlChange();
    page->PageControl()->SetActivePage(page);
    AFrame.PageControlNestedChange();
    return;
  }
  AFrame.PageControl->SetActivePage(page);
  AFrame.PageControlChange();
}
