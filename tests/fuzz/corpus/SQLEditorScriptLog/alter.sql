-- note
alter table T add X int