-- The schema steps of the old desktop databases, 2 to 56, restated for their working copy (TAccessDbUpgrader).
-- One statement per line. COUNTER makes a key with its generator; MONEY, BIT, BYTE, SMALLDATETIME, MEMO and
-- IMAGE are domains of the copy with the old types' names. Quoted strings are literals; "ORDER" and "TABLE" are
-- the old [Order] and [Table]; CONTAINING matches without regard to case, as the old LIKE did.
-- Lines starting with "@" are operations of the upgrader:
--   @change T C TYPE   a type change, through add, copy, drop and rename when Firebird refuses it
--   @notnull T C [V]   a column added to a filled table becomes NOT NULL after the step's data; V fills what
--                      is still empty (a new Yes/No column reads No)
--   @loop N            the data loop of step N
-- step 2
CREATE TABLE DbInfo (dbinfoid COUNTER, param VARCHAR(50), val VARCHAR(50));
ALTER TABLE Item ADD code VARCHAR(20);
CREATE INDEX item_code_idx ON Item (code);
INSERT INTO DbInfo (param, val) VALUES ('version', '2');
INSERT INTO DbInfo (param, val) VALUES ('name', 'velno');
-- step 3
CREATE TABLE ItemCat (itemcatid COUNTER, name VARCHAR(50) NOT NULL);
ALTER TABLE Item ADD itemcatid INTEGER;
ALTER TABLE Item ADD flagged BIT;
@notnull Item flagged 0
-- step 4
@change "TABLE" code VARCHAR(20)
@notnull "TABLE" code
ALTER TABLE "TABLE" ADD CONSTRAINT table_code_unq UNIQUE (code);
@change Item code VARCHAR(20)
-- step 5
CREATE TABLE NPrinter (nprinterid COUNTER, ldn VARCHAR(50), cntype INTEGER);
@change DbInfo val VARCHAR(50)
@change DbInfo param VARCHAR(50)
-- step 6
ALTER TABLE ItemCat ADD nprinterid INTEGER;
-- step 7
ALTER TABLE Item ADD largeicon IMAGE;
ALTER TABLE Item ADD nontaxable BIT;
@notnull Item nontaxable 0
-- step 8
ALTER TABLE "ORDER" ADD discount MONEY;
ALTER TABLE "ORDER" ADD disc_perc REAL;
UPDATE "ORDER" SET discount = 0, disc_perc = 0;
-- step 9
CREATE TABLE Modifier (modifierid COUNTER, modcatid INTEGER NOT NULL, name VARCHAR(50) NOT NULL, price MONEY);
CREATE TABLE ModCat (modcatid COUNTER, name VARCHAR(50) NOT NULL);
ALTER TABLE Item ADD modcatid INTEGER;
CREATE TABLE MenuMod (menumodid COUNTER, menuitemid INTEGER NOT NULL, modifierid INTEGER NOT NULL, qty INTEGER NOT NULL);
ALTER TABLE "ORDER" ADD address VARCHAR(250);
@loop 9
-- step 10
ALTER TABLE "ORDER" ADD tax2 MONEY;
ALTER TABLE "ORDER" ADD tax_perc2 REAL;
UPDATE "ORDER" SET tax2 = 0, tax_perc2 = 0;
-- step 11
ALTER TABLE "ORDER" ADD partscount BYTE;
UPDATE "ORDER" SET partscount = 1;
-- step 12
ALTER TABLE ItemCat ADD largeicon IMAGE;
ALTER TABLE "TABLE" ADD postop INTEGER;
ALTER TABLE "TABLE" ADD posleft INTEGER;
-- step 13
ALTER TABLE "ORDER" ADD tax3 MONEY;
ALTER TABLE "ORDER" ADD tax_perc3 REAL;
ALTER TABLE "ORDER" ADD tax4 MONEY;
ALTER TABLE "ORDER" ADD tax_perc4 REAL;
ALTER TABLE Item ADD applytax2 BIT;
ALTER TABLE Item ADD applytax3 BIT;
ALTER TABLE Item ADD applytax4 BIT;
UPDATE Item SET applytax2 = 1, applytax3 = 1, applytax4 = 1;
@notnull Item applytax2
@notnull Item applytax3
@notnull Item applytax4
-- step 14
CREATE TABLE Client (clientid COUNTER, fname VARCHAR(50) NOT NULL, lname VARCHAR(50) NOT NULL, phone VARCHAR(50), fax VARCHAR(50), mobile VARCHAR(50), email VARCHAR(50), street1 VARCHAR(100), street2 VARCHAR(100), jobtitle VARCHAR(50), company VARCHAR(50), zip VARCHAR(50), city VARCHAR(50), stateid INTEGER, countryid INTEGER, notes MEMO);
CREATE INDEX client_lname_idx ON Client (lname);
CREATE INDEX client_fname_idx ON Client (fname);
CREATE INDEX client_company_idx ON Client (company);
ALTER TABLE "ORDER" ADD clientid INTEGER;
-- step 15
CREATE TABLE OrderDisc (orderdiscid COUNTER, disc_name VARCHAR(255), disc_perc REAL, disc_note VARCHAR(255));
ALTER TABLE "ORDER" ADD orderdiscid INTEGER;
-- step 16
@change Worker isadmin BIT
ALTER TABLE Worker ADD iswaitress BIT;
ALTER TABLE Worker ADD ishostess BIT;
ALTER TABLE MenuItem ADD hostessid INTEGER;
ALTER TABLE "ORDER" ADD waitressid INTEGER;
ALTER TABLE Item ADD choosehostess BIT;
-- step 17
ALTER TABLE "ORDER" ADD chit VARCHAR(20);
-- step 18
ALTER TABLE Item ADD applytax BIT;
ALTER TABLE "ORDER" ADD taxabletotal MONEY;
ALTER TABLE "ORDER" ADD taxabletotal2 MONEY;
ALTER TABLE "ORDER" ADD taxabletotal3 MONEY;
ALTER TABLE "ORDER" ADD taxabletotal4 MONEY;
UPDATE Item SET applytax = 1;
@notnull Item applytax
-- step 19
ALTER TABLE NPrinter ADD template MEMO;
ALTER TABLE NPrinter ADD params MEMO;
ALTER TABLE NPrinter ADD locname VARCHAR(30);
ALTER TABLE MenuItem ADD rcvdtime SMALLDATETIME;
ALTER TABLE MenuItem ADD fnshtime SMALLDATETIME;
ALTER TABLE MenuItem ADD cookerid INTEGER;
UPDATE MenuItem SET status = 8 WHERE MenuItem.orderid IN (SELECT "ORDER".orderid FROM "ORDER" WHERE "ORDER".status = 1);
-- step 20
ALTER TABLE Worker ADD tipsrate REAL;
-- step 21
CREATE TABLE WShift (Wshiftid COUNTER, workerid INTEGER NOT NULL, sdate SMALLDATETIME, edate SMALLDATETIME, notes VARCHAR(250));
CREATE INDEX shift_workerid_idx ON WShift (workerid);
-- step 22
ALTER TABLE MenuItem ADD price MONEY;
ALTER TABLE MenuMod ADD price MONEY;
ALTER TABLE WShift ADD scash MONEY;
ALTER TABLE WShift ADD ecash MONEY;
@loop 22
CREATE VIEW MenuModTotal (ModTotal, menuitemid) AS SELECT Sum(MenuMod.qty * MenuMod.price), MenuMod.menuitemid FROM MenuMod GROUP BY MenuMod.menuitemid;
-- step 23
ALTER TABLE Item ADD recipe MEMO;
CREATE TABLE MediaT (mediatid COUNTER, mediatype INTEGER NOT NULL);
ALTER TABLE PayOption ADD mediatype INTEGER;
CREATE TABLE WorkStation (workstationid COUNTER, name VARCHAR(50) NOT NULL, notes VARCHAR(250));
ALTER TABLE "ORDER" ADD workstationid INTEGER;
CREATE INDEX order_workstationid_idx ON "ORDER" (workstationid);
ALTER TABLE WShift ADD workstationid INTEGER;
CREATE INDEX wshift_workstationid_idx ON WShift (workstationid);
CREATE TABLE PoleEvent (poleeventid COUNTER, code VARCHAR(50) NOT NULL);
CREATE TABLE PoleMsg (polemsgid COUNTER, poleeventid INTEGER NOT NULL, ptext VARCHAR(250) NOT NULL, cursorcolumn INTEGER, cursorrow INTEGER, blink BIT);
CREATE INDEX polemsg_poleeventid_idx ON PoleMsg (poleeventid);
INSERT INTO MediaT (mediatype) VALUES (0);
INSERT INTO MediaT (mediatype) VALUES (1);
INSERT INTO MediaT (mediatype) VALUES (2);
UPDATE PayOption SET mediatype = 0;
UPDATE PayOption SET mediatype = 1 WHERE name CONTAINING 'Cash';
UPDATE PayOption SET mediatype = 2 WHERE name CONTAINING 'Check' OR name CONTAINING 'Cheque';
@notnull PayOption mediatype
INSERT INTO PoleEvent (code) VALUES ('OnNewOrder');
INSERT INTO PoleEvent (code) VALUES ('OnPrintBill');
INSERT INTO PoleEvent (code) VALUES ('OnShowPaymentWindow');
INSERT INTO PoleEvent (code) VALUES ('OnClosePaymentWindow');
-- step 24
CREATE TABLE OrderPmnt (orderpmntid COUNTER, orderid INTEGER NOT NULL, paid MONEY NOT NULL, net MONEY NOT NULL, change MONEY NOT NULL, workstationid INTEGER, payoptionid INTEGER NOT NULL, workerid INTEGER NOT NULL, edate SMALLDATETIME, medianumber VARCHAR(50));
@loop 24
UPDATE OrderPmnt SET net = paid, change = 0;
INSERT INTO PoleEvent (code) VALUES ('OnAddPayment');
-- step 25
ALTER TABLE Item ADD askforprice BIT;
-- step 26
ALTER TABLE MenuItem ADD refundorderid INTEGER;
ALTER TABLE MenuItem ADD refundmenuitemid INTEGER;
ALTER TABLE MenuItem ADD refundreason MEMO;
ALTER TABLE MenuItem ADD notes MEMO;
ALTER TABLE ItemCat ADD btcolor INTEGER;
ALTER TABLE Worker ADD iscashier BIT;
CREATE TABLE ZDrawer (zdrawerid COUNTER, workstationid INTEGER NOT NULL, workerid INTEGER NOT NULL, zsiteid INTEGER, sdate SMALLDATETIME, notes MEMO);
CREATE INDEX zdrawer_workstationid_idx ON ZDrawer (workstationid);
CREATE INDEX zdrawer_workerid_idx ON ZDrawer (workerid);
CREATE INDEX zdrawer_zsiteid_idx ON ZDrawer (zsiteid);
CREATE TABLE ZSite (zsiteid COUNTER, workerid INTEGER NOT NULL, sdate SMALLDATETIME, notes MEMO);
CREATE INDEX zsite_workerid_idx ON ZSite (workerid);
CREATE TABLE ZMediaCount (zmediacountid COUNTER, zbegin MONEY, zcount MONEY, leave MONEY, payoptionid INTEGER NOT NULL, zsiteid INTEGER, workstationid INTEGER, zdrawerid INTEGER, notes MEMO);
CREATE INDEX zmediacount_payoptionid_idx ON ZMediaCount (payoptionid);
CREATE INDEX zmediacount_zsiteid_idx ON ZMediaCount (zsiteid);
CREATE INDEX zmediacount_workstationid_idx ON ZMediaCount (workstationid);
CREATE INDEX zmediacount_zdrawerid_idx ON ZMediaCount (zdrawerid);
ALTER TABLE "ORDER" ADD zdrawerid INTEGER;
ALTER TABLE "ORDER" ADD zsiteid INTEGER;
ALTER TABLE PayOption ADD countmedia BIT;
ALTER TABLE WShift DROP scash;
ALTER TABLE WShift DROP ecash;
@loop 26
UPDATE Worker SET iscashier = isadmin;
UPDATE PayOption SET countmedia = 1 WHERE mediatype = 1 OR mediatype = 2;
-- step 27
@loop 27
-- step 28
@change Item name VARCHAR(100)
@notnull Item name
-- step 29
ALTER TABLE Client ADD fname2 VARCHAR(50);
UPDATE Client SET fname2 = fname;
DROP INDEX client_fname_idx;
ALTER TABLE Client DROP fname;
ALTER TABLE Client ADD fname VARCHAR(50);
UPDATE Client SET fname = fname2;
CREATE INDEX client_fname_idx ON Client (fname);
ALTER TABLE Client DROP fname2;
-- step 30
ALTER TABLE OrderPmnt ADD paidforid INTEGER;
UPDATE OrderPmnt SET paidforid = 0;
@notnull OrderPmnt paidforid
-- step 31
ALTER TABLE MenuItem ADD cost MONEY;
ALTER TABLE MenuMod ADD cost MONEY;
ALTER TABLE Worker ADD email VARCHAR(50);
ALTER TABLE Worker ADD isinvclerk BIT;
ALTER TABLE Worker ADD ispurchman BIT;
ALTER TABLE Modifier ADD itemid INTEGER;
ALTER TABLE Modifier ADD qty REAL;
ALTER TABLE Item ADD issaleitem BIT;
ALTER TABLE Item ADD ispurchaseitem BIT;
ALTER TABLE Item ADD isstockitem BIT;
ALTER TABLE Item ADD returntostock BIT;
ALTER TABLE Item ADD hascomps BIT;
ALTER TABLE Item ADD onhqty REAL;
ALTER TABLE Item ADD physqty REAL;
ALTER TABLE Item ADD onhcost MONEY;
ALTER TABLE Item ADD invcatid INTEGER;
CREATE INDEX item_invcatid_idx ON Item (invcatid);
CREATE TABLE ItemComp (itemcompid COUNTER, itemid INTEGER NOT NULL, compitemid INTEGER NOT NULL, qty REAL);
CREATE INDEX itemcomp_itemid_idx ON ItemComp (itemid);
CREATE INDEX itemcomp_compitemid_idx ON ItemComp (compitemid);
CREATE TABLE Vendor (vendorid COUNTER, fname VARCHAR(50) NOT NULL, lname VARCHAR(50) NOT NULL, phone VARCHAR(50), fax VARCHAR(50), mobile VARCHAR(50), email VARCHAR(50), street1 VARCHAR(100), street2 VARCHAR(100), jobtitle VARCHAR(50), company VARCHAR(50), zip VARCHAR(50), city VARCHAR(50), stateid INTEGER, countryid INTEGER, notes MEMO);
CREATE INDEX vendor_lname_idx ON Vendor (lname);
CREATE INDEX vendor_fname_idx ON Vendor (fname);
CREATE INDEX vendor_company_idx ON Vendor (company);
CREATE TABLE VOrder (vorderid COUNTER, code INTEGER, sdate SMALLDATETIME, workerid INTEGER, vendorid INTEGER, status BYTE, ordertype BYTE, notes MEMO, subtotal MONEY, discount MONEY, disc_perc REAL, freight MONEY, fee MONEY, total MONEY);
CREATE INDEX vorder_code_idx ON VOrder (code);
CREATE INDEX vorder_workerid_idx ON VOrder (workerid);
CREATE INDEX vorder_vendorid_idx ON VOrder (vendorid);
CREATE INDEX vorder_ordertype_idx ON VOrder (ordertype);
CREATE TABLE VOItem (voitemid COUNTER, vorderid INTEGER, itemid INTEGER, qty REAL, cost MONEY);
CREATE INDEX voitem_vorderid_idx ON VOItem (vorderid);
CREATE INDEX vorder_itemid_idx ON VOItem (itemid);
CREATE TABLE InvChange (invchangeid COUNTER, itemid INTEGER, sdate SMALLDATETIME, qty REAL, cost MONEY, changetypeid BYTE, orderitemid INTEGER, avqty REAL);
CREATE INDEX invchange_itemid_idx ON InvChange (itemid);
CREATE INDEX invchange_changetypeid_idx ON InvChange (changetypeid);
CREATE INDEX invchange_orderitemid_idx ON InvChange (orderitemid);
CREATE TABLE InvCover (invcoverid COUNTER, qty REAL, sinvchangeid INTEGER, dinvchangeid INTEGER);
CREATE INDEX invcover_sinvchangeid_idx ON InvCover (sinvchangeid);
CREATE INDEX invcover_dinvchangeid_idx ON InvCover (dinvchangeid);
CREATE TABLE InvCat (invcatid COUNTER, name VARCHAR(50));
CREATE TABLE EmailMsg (emailmsgid COUNTER, cdate SMALLDATETIME, sdate SMALLDATETIME, subject VARCHAR(200), body MEMO, destid BYTE, readreceipt BIT, deliveryreceipt BIT);
UPDATE Worker SET isinvclerk = 1, ispurchman = 1 WHERE isadmin = 1 OR iscashier = 1;
UPDATE Item SET issaleitem = 1, ispurchaseitem = 1, isstockitem = 1, returntostock = 1, onhqty = 0, onhcost = 0, hascomps = 0;
-- step 32
ALTER TABLE Item ADD barcode VARCHAR(50);
CREATE INDEX item_barcode_idx ON Item (barcode);
-- step 33
CREATE TABLE InvUpdate (invupdateid COUNTER, sdate SMALLDATETIME, workerid INTEGER);
-- step 34
ALTER TABLE ZMediaCount ADD workerid INTEGER;
CREATE INDEX zmediacount_workerid_idx ON ZMediaCount (workerid);
ALTER TABLE Item ADD usepricesched BIT;
CREATE TABLE PriceSchedule (pricescheduleid COUNTER, itemid INTEGER NOT NULL, price MONEY, fromdate SMALLDATETIME, todate SMALLDATETIME, fromtime SMALLDATETIME, totime SMALLDATETIME, dmonday BIT, dtuesday BIT, dwednesday BIT, dthursday BIT, dfriday BIT, dsaturday BIT, dsunday BIT);
CREATE INDEX priceschedule_fromdate_idx ON PriceSchedule (fromdate);
CREATE INDEX priceschedule_todate_idx ON PriceSchedule (todate);
CREATE INDEX priceschedule_fromtime_idx ON PriceSchedule (fromtime);
CREATE INDEX priceschedule_totime_idx ON PriceSchedule (totime);
UPDATE Item SET usepricesched = 0;
-- step 35
ALTER TABLE Item ADD serialized BIT;
ALTER TABLE InvChange ADD serialn VARCHAR(50);
CREATE INDEX invchange_serialn_idx ON InvChange (serialn);
ALTER TABLE MenuItem ADD serialn VARCHAR(50);
CREATE INDEX menuitem_serialn_idx ON MenuItem (serialn);
ALTER TABLE VOItem ADD serialn VARCHAR(50);
CREATE INDEX voitem_serialn_idx ON VOItem (serialn);
ALTER TABLE Modifier ADD usepricesched BIT;
CREATE TABLE ModPriceSched (modpriceschedid COUNTER, modifierid INTEGER NOT NULL, price MONEY, fromdate SMALLDATETIME, todate SMALLDATETIME, fromtime SMALLDATETIME, totime SMALLDATETIME, dmonday BIT, dtuesday BIT, dwednesday BIT, dthursday BIT, dfriday BIT, dsaturday BIT, dsunday BIT);
CREATE INDEX modpricesched_fromdate_idx ON ModPriceSched (fromdate);
CREATE INDEX modpricesched_todate_idx ON ModPriceSched (todate);
CREATE INDEX modpricesched_fromtime_idx ON ModPriceSched (fromtime);
CREATE INDEX modpricesched_totime_idx ON ModPriceSched (totime);
UPDATE Item SET serialized = 0;
UPDATE Modifier SET usepricesched = 0;
-- step 36
UPDATE "ORDER" SET workstationid = 1 WHERE workstationid IS NULL OR workstationid = 0;
-- step 37
CREATE TABLE Room (roomid COUNTER, code VARCHAR(50), roomtypeid INTEGER);
CREATE TABLE RoomRes (roomresid COUNTER, clientid INTEGER, rdate SMALLDATETIME, cdate SMALLDATETIME, status BYTE, fromdate SMALLDATETIME, todate SMALLDATETIME);
CREATE TABLE RoomResType (roomrestypeid COUNTER, roomresid INTEGER, roomtypeid INTEGER, personsadults BYTE, personschilds BYTE, qty BYTE);
CREATE TABLE RoomType (roomtypeid COUNTER, name VARCHAR(50), personsadult BYTE, priceday MONEY, pricewe MONEY, priceweek MONEY, pricemonth MONEY, priceextraperson MONEY, pricesingleperson MONEY, pricechild MONEY);
CREATE TABLE Stay (stayid COUNTER, roomresid INTEGER, clientid INTEGER, sdate SMALLDATETIME, edate SMALLDATETIME, status BYTE, notes MEMO, cidate SMALLDATETIME, codate SMALLDATETIME);
CREATE TABLE StayRoom (stayroomid COUNTER, stayid INTEGER, roomid INTEGER);
-- step 38
ALTER TABLE MenuItem ADD addtime SMALLDATETIME;
-- step 39
ALTER TABLE "ORDER" ADD orderno INTEGER;
CREATE INDEX order_orderno_idx ON "ORDER" (orderno);
ALTER TABLE Worker ADD barcode VARCHAR(50);
CREATE INDEX worker_barcode_idx ON Worker (barcode);
ALTER TABLE Worker ADD msrdata VARCHAR(50);
CREATE INDEX worker_msrdata_idx ON Worker (msrdata);
UPDATE "ORDER" SET orderno = orderid;
-- step 40
ALTER TABLE "ORDER" ADD ordertypeid INTEGER;
CREATE INDEX order_ordertypeid_idx ON "ORDER" (ordertypeid);
CREATE TABLE OrderType (ordertypeid COUNTER, name VARCHAR(50), chargetips BIT);
ALTER TABLE "ORDER" ADD clienttypeid INTEGER;
CREATE INDEX order_clienttypeid_idx ON "ORDER" (clienttypeid);
ALTER TABLE "ORDER" ADD clienttypeno INTEGER;
CREATE INDEX order_clienttypeno_idx ON "ORDER" (clienttypeno);
CREATE TABLE ClientType (clienttypeid COUNTER, name VARCHAR(50), code VARCHAR(50));
UPDATE "ORDER" SET ordertypeid = 0, clienttypeid = 0, clienttypeno = 0;
-- step 41
UPDATE "ORDER" SET partscount = 1 WHERE partscount < 1;
-- step 42
ALTER TABLE Item ADD nondisc BIT;
ALTER TABLE Item ADD altname VARCHAR(100);
ALTER TABLE "ORDER" ADD istaxfree BIT;
ALTER TABLE OrderType ADD calctax BIT;
ALTER TABLE OrderType ADD calctax2 BIT;
ALTER TABLE OrderType ADD calctax3 BIT;
ALTER TABLE OrderType ADD calctax4 BIT;
ALTER TABLE PoleEvent ADD useevent BIT;
UPDATE Item SET nondisc = 0;
UPDATE "ORDER" SET istaxfree = 0;
UPDATE OrderType SET calctax = 1, calctax2 = 1, calctax3 = 1, calctax4 = 1;
UPDATE PoleEvent SET useevent = 1;
INSERT INTO PoleEvent (code, useevent) VALUES ('OnAddItemToOrder', 0);
@notnull Item nondisc
@notnull PoleEvent useevent
-- step 43
ALTER TABLE OrderPmnt ADD authcode VARCHAR(10);
ALTER TABLE OrderPmnt ADD transid VARCHAR(50);
-- step 44
ALTER TABLE RoomResType ADD fromdate SMALLDATETIME;
ALTER TABLE RoomResType ADD todate SMALLDATETIME;
ALTER TABLE StayRoom ADD fromdate SMALLDATETIME;
ALTER TABLE StayRoom ADD todate SMALLDATETIME;
-- step 45
CREATE TABLE ClientAccount (clientaccountid COUNTER, sdate SMALLDATETIME, amount MONEY, clientid INTEGER, movetypeid INTEGER NOT NULL, moveorderid INTEGER NOT NULL);
CREATE INDEX clientaccount_clientid_idx ON ClientAccount (clientid);
CREATE INDEX clientaccount_movetypeid_idx ON ClientAccount (movetypeid);
CREATE INDEX clientaccount_moveorderid_idx ON ClientAccount (moveorderid);
ALTER TABLE Client ADD accountbalance MONEY;
ALTER TABLE Client ADD accountlimit MONEY;
CREATE TABLE CADeposit (cadepositid COUNTER, sdate SMALLDATETIME, clientid INTEGER, amount MONEY, workerid INTEGER);
CREATE INDEX cadeposit_clientid_idx ON CADeposit (clientid);
CREATE INDEX cadeposit_workerid_idx ON CADeposit (workerid);
ALTER TABLE OrderPmnt ADD zdrawerid INTEGER;
ALTER TABLE OrderPmnt ADD zsiteid INTEGER;
ALTER TABLE OrderPmnt ADD status BYTE;
CREATE INDEX orderpmnt_zdrawerid_idx ON OrderPmnt (zdrawerid);
CREATE INDEX orderpmnt_zsiteid_idx ON OrderPmnt (zsiteid);
CREATE INDEX orderpmnt_status_idx ON OrderPmnt (status);
INSERT INTO MediaT (mediatype) VALUES (3);
INSERT INTO PayOption (name, mediatype) VALUES ('Client''s Account', 3);
UPDATE Client SET accountbalance = 0, accountlimit = 100;
@loop 45
-- step 46
DROP TABLE RoomResType;
DROP TABLE RoomRes;
CREATE TABLE StayRes (stayresid COUNTER, clientid INTEGER, rdate SMALLDATETIME, cdate SMALLDATETIME, status BYTE, fromdate SMALLDATETIME, todate SMALLDATETIME, notes MEMO);
CREATE TABLE StayResRoom (stayresroomid COUNTER, stayresid INTEGER, roomid INTEGER, personsadults BYTE, personschilds BYTE, fromdate SMALLDATETIME, todate SMALLDATETIME);
ALTER TABLE Stay DROP roomresid;
ALTER TABLE Stay ADD stayresid INTEGER;
ALTER TABLE StayRoom ADD personsadults BYTE;
ALTER TABLE StayRoom ADD personschilds BYTE;
ALTER TABLE RoomType ADD applytax1 BIT;
ALTER TABLE RoomType ADD applytax2 BIT;
ALTER TABLE RoomType ADD applytax3 BIT;
ALTER TABLE RoomType ADD applytax4 BIT;
CREATE TABLE RoomCharge (roomchargeid COUNTER, roomid INTEGER, sdate SMALLDATETIME, clientid INTEGER, subtotal MONEY, total MONEY, tax1 MONEY, tax2 MONEY, tax3 MONEY, tax4 MONEY, tax_perc1 REAL, tax_perc2 REAL, tax_perc3 REAL, tax_perc4 REAL);
UPDATE RoomType SET applytax1 = 1, applytax2 = 1, applytax3 = 1, applytax4 = 1;
@notnull RoomType applytax1
@notnull RoomType applytax2
@notnull RoomType applytax3
@notnull RoomType applytax4
-- step 47
CREATE TABLE SecRole (secroleid COUNTER, name VARCHAR(50), paramvalues VARCHAR(255));
ALTER TABLE Worker ADD secroleid INTEGER;
INSERT INTO SecRole (name) VALUES ('admin');
INSERT INTO SecRole (name) VALUES ('worker');
UPDATE Worker SET secroleid = 1 WHERE isadmin = 1;
UPDATE Worker SET secroleid = 2 WHERE NOT isadmin = 1;
-- step 48
@loop 48
-- step 49
UPDATE OrderPmnt SET status = 1 WHERE status = 0 AND orderid IN (SELECT orderid FROM "ORDER" WHERE status = 1);
-- step 50
ALTER TABLE "ORDER" DROP payoptionid;
-- step 51
@loop 51
-- step 52
ALTER TABLE RoomCharge ADD stayid INTEGER;
-- step 53
ALTER TABLE OrderDisc ADD disctypeid INTEGER;
ALTER TABLE "ORDER" ADD disctypeid INTEGER;
UPDATE OrderDisc SET disctypeid = 0;
UPDATE "ORDER" SET disctypeid = 0 WHERE discount <> 0;
-- step 54
ALTER TABLE RoomCharge ADD fromdate SMALLDATETIME;
ALTER TABLE RoomCharge ADD todate SMALLDATETIME;
ALTER TABLE RoomType ADD rcperiodid BYTE;
ALTER TABLE ClientAccount ADD stayid INTEGER;
ALTER TABLE StayRoom ADD notes VARCHAR(250);
ALTER TABLE StayResRoom ADD notes VARCHAR(250);
UPDATE RoomType SET rcperiodid = 0;
UPDATE ClientAccount SET stayid = 0;
@notnull RoomType rcperiodid
@notnull ClientAccount stayid
-- step 55
CREATE INDEX stay_stayresid_idx ON Stay (stayresid);
CREATE INDEX stay_clientid_idx ON Stay (clientid);
CREATE INDEX stay_status_idx ON Stay (status);
CREATE INDEX stayres_clientid_idx ON StayRes (clientid);
CREATE INDEX stayres_status_idx ON StayRes (status);
CREATE INDEX stayresroom_stayresid_idx ON StayResRoom (stayresid);
CREATE INDEX stayresroom_roomid_idx ON StayResRoom (roomid);
CREATE INDEX stayresroom_fromdate_idx ON StayResRoom (fromdate);
CREATE INDEX stayresroom_todate_idx ON StayResRoom (todate);
CREATE INDEX stayroom_stayid_idx ON StayRoom (stayid);
CREATE INDEX stayroom_roomid_idx ON StayRoom (roomid);
CREATE INDEX stayroom_fromdate_idx ON StayRoom (fromdate);
CREATE INDEX stayroom_todate_idx ON StayRoom (todate);
CREATE INDEX room_roomtypeid_idx ON Room (roomtypeid);
CREATE INDEX room_code_idx ON Room (code);
CREATE INDEX roomtype_rcperiodid_idx ON RoomType (rcperiodid);
CREATE INDEX roomcharge_roomid_idx ON RoomCharge (roomid);
CREATE INDEX roomcharge_clientid_idx ON RoomCharge (clientid);
CREATE INDEX roomcharge_stayid_idx ON RoomCharge (stayid);
CREATE INDEX roomcharge_fromdate_idx ON RoomCharge (fromdate);
CREATE INDEX roomcharge_todate_idx ON RoomCharge (todate);
CREATE INDEX orderpmnt_orderid_idx ON OrderPmnt (orderid);
CREATE INDEX orderpmnt_workstationid_idx ON OrderPmnt (workstationid);
CREATE INDEX orderpmnt_payoptionid_idx ON OrderPmnt (payoptionid);
CREATE INDEX orderpmnt_workerid_idx ON OrderPmnt (workerid);
-- step 56
ALTER TABLE Client ADD pwd VARCHAR(20);
CREATE INDEX client_pwd_idx ON Client (pwd);
ALTER TABLE Client ADD ccode VARCHAR(50);
CREATE INDEX client_ccode_idx ON Client (ccode);
