-- Indexes that the program's own queries need beyond the schema of its version, each shown missing by a
-- benchmark or keeping a rule that several workstations could otherwise break at once. The last upgrade step makes them, and the login makes those that a database already at the
-- current version lacks.

-- The newest order of a kind (the next order number) without reading every order of that kind.
CREATE DESCENDING INDEX SORDER_TYPE_ORDERID_DESC_IDX ON SORDER (ORDERTYPE, ORDERID);

-- The item catalogue's list sorted by name, either way, reads its first rows without sorting every item.
CREATE INDEX ITEM_NAME_IDX ON ITEM (NAME);
CREATE DESCENDING INDEX ITEM_NAME_DESC_IDX ON ITEM (NAME);

-- An order's lines, a line's modifiers and an order's payments, in key order: read through the order's (the
-- line's) own entries instead of walking the key index of every line (every modifier, every payment) ever
-- written.
CREATE INDEX MENUITEM_ORDERID_KEY_IDX ON MENUITEM (ORDERID, MENUITEMID);
CREATE INDEX MENUMOD_MENUITEMID_KEY_IDX ON MENUMOD (MENUITEMID, MENUMODID);
CREATE INDEX ORDERPMNT_ORDERID_KEY_IDX ON ORDERPMNT (ORDERID, ORDERPMNTID);

-- A gift-card code belongs to one card whatever its letter case, so that two workstations cannot sell the same
-- code; cards without a code are left out.
CREATE UNIQUE INDEX GIFTCARD_CODE_UQ ON GIFTCARD COMPUTED BY (NULLIF(LOWER(TRIM(CODE)), ''));

-- The orders of one drawer reconciliation or one end of day (the X/Z-out reports) without reading every order
-- ever taken.
CREATE INDEX SORDER_ZDRAWERID_IDX ON SORDER (ZDRAWERID);
CREATE INDEX SORDER_ZSITEID_IDX ON SORDER (ZSITEID);

-- A stay's balance and its folio's moves (the stay window) without reading every client account move ever
-- written.
CREATE INDEX CLIENTACCOUNT_STAYID_IDX ON CLIENTACCOUNT (STAYID);

-- A table's open orders (the order screen opening a table, the move of an order to a table) among the
-- table's whole history.
CREATE INDEX SORDER_TABLEID_STATUS_IDX ON SORDER (TABLEID, STATUS);

-- A client's turnover (the turnover discount at every close of a client's order) without reading every order.
CREATE INDEX SORDER_CLIENTID_IDX ON SORDER (CLIENTID);

-- Whether an order was refunded already, among every line ever sold.
CREATE INDEX MENUITEM_REFUNDORDERID_IDX ON MENUITEM (REFUNDORDERID);
