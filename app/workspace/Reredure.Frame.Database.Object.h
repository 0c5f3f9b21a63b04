#pragma once

#include "app/workspace/Reredure.Frame.Database.Base.h"
#include "common/Reredure.Types.h"

// The frame of an opened object of any kind: its "Source" page shows the object's DDL
// as the SQL generator writes it, with the base's find bar. It stands for the frames by
// kind until they give each kind its own pages.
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
