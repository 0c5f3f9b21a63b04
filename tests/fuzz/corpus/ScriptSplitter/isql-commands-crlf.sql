SET SQL DIALECT 3;
SET NAMES UTF8;
CREATE DATABASE 'x.fdb';
connect 'x.fdb' user 'u';
update t set v = 1
