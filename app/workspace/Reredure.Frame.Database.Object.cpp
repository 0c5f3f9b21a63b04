/*
 * Asks the SQL generator for the object's DDL and keeps it in FSource until InitializeView hands
 * it to the editor, so LoadData has to run first.
 */
#include "app/workspace/Reredure.Frame.Database.Object.h"

#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "platform/StringList.h"
#include "rodizizi/control/Rodizizi.h"

TDatabaseObjectFrame::TDatabaseObjectFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName,
                                           TDBObjectType AObjectType)
  : TDatabaseBaseFrame(AOwner, AConnection, AObjectName)
  , FObjectType(AObjectType)
{
}

void TDatabaseObjectFrame::LoadData()
{
  TStringList lines;
  // Without a generator or a connection, lines stays empty and so does the editor.
  if (TSQLGeneratorDataModule* generator = SQLGeneratorDataModule(); generator && Connection())
    generator->CreateObject(*Connection(), ObjectName(), FObjectType, QString(), lines);
  FSource = lines.Text();
}

void TDatabaseObjectFrame::InitializeView()
{
  RodiziziSource->SetText(FSource);
}
