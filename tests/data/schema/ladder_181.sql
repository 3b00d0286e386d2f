-- A database of schema version 1.81: the tables the last steps of the
-- upgrade touch, in their shape at that version. A statement naming A0k is
-- run once for each kind A01 .. A06.
create table A_Version (Version varchar(20));
insert into A_Version (Version) values ('1.81');
create table A_SQLErr (OprCode varchar(20), OprName varchar(50), SQLString text, Err text, ByDate timestamp);
create table A_SysPara (SettingName varchar(50), SettingTitle varchar(100), SettingValue varchar(500), SettingRemark varchar(200), SettingType varchar(20), AllowEmpty char(1));
create table a_module (AMCODE varchar(20), PAMCODE varchar(20), AMName varchar(100), AMFile varchar(100), sign char(1), if_visible char(1), showposition varchar(10), ItemIndex varchar(20), IconIndex int);
insert into a_module (AMCODE, PAMCODE, AMName, AMFile, sign, if_visible) values ('130009', '1300', '保险类型设置', 'frmInsureTypeSet', '1', '1');
insert into a_module (AMCODE, PAMCODE, AMName, AMFile, sign, if_visible) values ('1300091', '1300', '保险子类型设置', 'frmInsureSubTypeSet', '1', '1');
create table D_BaseDictType (DictType varchar(50), OrderID int);
create table a_operator (ID int, Opr_Code varchar(20), Opr_Name varchar(20), Opr_Pass varchar(100), Grp_Code varchar(10), DEPT_ID varchar(20), if_admin char(1), if_alldept char(1));
create table A_SysImportPara (ID int, Opr_Code varchar(20), d_table varchar(50), d_cfield varchar(100), d_efield varchar(50), field_type varchar(20), orderid int, Remark varchar(100));
create table E_UnitInfo (ID int, UnitID varchar(20), UnitName varchar(200), UnitState varchar(20), ManageFee numeric(18,2), GHGBCol int, BillBegin numeric(18,2));
insert into E_UnitInfo (ID, UnitID, UnitName, UnitState, ManageFee) values (1, 'U00001', '甲公司', '正常', 50);
create table E_UnitPerson (ID int, PrsID varchar(20), PrsName varchar(50), PrsCode varchar(50), UnitID varchar(20), PrsState varchar(50), SubUnitName varchar(200), DeptName varchar(100), ContractType varchar(50), WorkStation varchar(50), Duty varchar(100), ContractBeginDate date, ManageFee numeric(18,2), ByTime timestamp, ByOprName varchar(20), boolPersonal char(1));
insert into E_UnitPerson (ID, PrsID, PrsName, PrsCode, UnitID, PrsState, ManageFee) values (1, 'P000001', '张三', '110105491231002', 'U00001', '在职', null);
insert into E_UnitPerson (ID, PrsID, PrsName, PrsCode, UnitID, PrsState, ManageFee) values (2, 'P000002', '李四', '110105194912310021', 'U00001', '离职', 25);
create table b_A0kprschange (ID int, UnitID varchar(20), PrsID varchar(20), TheMonth varchar(6));
create table B_UnitMonthKPI (ID int, UnitID varchar(20), TheMonth varchar(6));
create table b_UnitMonthFee (ID int, UnitID varchar(20), TheMonth varchar(6));
create table b_A0kMonthTotal (ID int, UnitID varchar(20), TheMonth varchar(6));
create table E_UnitContract (ID int, UnitID varchar(20), ContractBeginDate date);
create table B_UnitFeeInOut (ID int, UnitID varchar(20), FeeIn numeric(18,2), FeeOut numeric(18,2))
