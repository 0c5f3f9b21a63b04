#pragma once

// Helpers of the tests that walk the program as one user would: pictures to look at,
// the texts of the boxes shown, a value read on a connection.

#include "platform/Firebird.Query.h"
#include "platform/DataSet.Fields.h"
#include "tests/support/MessageCapture.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

inline void WalkPicture(QWidget& AWidget, const QString& AName)
{
  QApplication::processEvents();
  AWidget.grab().save(QStringLiteral("/tmp/e2erights_%1.png").arg(AName));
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
