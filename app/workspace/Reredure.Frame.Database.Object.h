#pragma once

#include "app/workspace/Reredure.Frame.Database.Base.h"
#include "common/Reredure.Types.h"

// The frame of an opened view: its "Source" page shows the view's DDL as the SQL
// generator writes it, with the base's find bar, until views get a frame of their own.
class TDatabaseObjectFrame : public TDatabaseBaseFrame
{
public:
  TDBObjectType ObjectType() const noexcept { return FObjectType; }

protected:
  friend class TDatabaseBaseFrame;
  TDatabaseObjectFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName, TDBObjectType AObjectType);

  void LoadData() override;
  void InitializeView() override;

private:
  TDBObjectType FObjectType;
  QString FSource;
};
