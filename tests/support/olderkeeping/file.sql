-- The triggers of a ledger that keeps its balance, as ledgerdb made them before
-- it refused REPLACE, renumbering by rowid and amounts that are not numbers
-- (the older form: LedgerSql::olderKeepingTriggers), for the table "AList".
CREATE TABLE IF NOT EXISTS "AList_history" ("Change" INTEGER PRIMARY KEY AUTOINCREMENT, "At" TEXT NOT NULL, "Kind" TEXT NOT NULL, "ID" INTEGER NOT NULL, "OldTypeName" TEXT, "OldIncome" NUMERIC, "OldOutcome" NUMERIC, "OldActName" TEXT, "NewTypeName" TEXT, "NewIncome" NUMERIC, "NewOutcome" NUMERIC, "NewActName" TEXT);
CREATE INDEX IF NOT EXISTS "AList_history_ID" ON "AList_history" ("ID");
CREATE TABLE "AList_keeping" ("By" INTEGER, "Low" REAL, "High" REAL);
INSERT INTO "AList_keeping" VALUES (0, 0, 0);
CREATE TRIGGER "AList_keep_ids" BEFORE UPDATE OF "ID" ON "AList" WHEN OLD."ID" IS NOT NEW."ID"
BEGIN SELECT RAISE(ABORT, 'the ledger keeps its balance, so the ID of an entry cannot change'); END;
CREATE TRIGGER "AList_keep_balance_insert" AFTER INSERT ON "AList"
BEGIN
  UPDATE "AList" SET "Balance" = CASE WHEN abs(coalesce((SELECT round("Balance" * 100) FROM "AList" WHERE "ID" < NEW."ID" ORDER BY "ID" DESC LIMIT 1), 0) + (round(coalesce(NEW."Income", 0) * 100) - round(coalesce(NEW."Outcome", 0) * 100))) > 9999999999 THEN RAISE(ABORT, 'a balance would be more than an amount can hold (99999999.99 either way)') ELSE (coalesce((SELECT round("Balance" * 100) FROM "AList" WHERE "ID" < NEW."ID" ORDER BY "ID" DESC LIMIT 1), 0) + (round(coalesce(NEW."Income", 0) * 100) - round(coalesce(NEW."Outcome", 0) * 100))) / 100.0 END WHERE "ID" = NEW."ID";
  UPDATE "AList_keeping" SET "By" = (round(coalesce(NEW."Income", 0) * 100) - round(coalesce(NEW."Outcome", 0) * 100)), "Low" = (-9999999999 - ((round(coalesce(NEW."Income", 0) * 100) - round(coalesce(NEW."Outcome", 0) * 100)))) / 100.0, "High" = (9999999999 - ((round(coalesce(NEW."Income", 0) * 100) - round(coalesce(NEW."Outcome", 0) * 100)))) / 100.0;
  UPDATE "AList" SET "Balance" = (round("Balance" * 100) + (SELECT "By" FROM "AList_keeping")) / 100.0 WHERE "ID" > NEW."ID" AND (SELECT "By" FROM "AList_keeping") <> 0 AND ("Balance" BETWEEN (SELECT "Low" FROM "AList_keeping") AND (SELECT "High" FROM "AList_keeping") OR "Balance" IS NULL OR RAISE(ABORT, 'a balance would be more than an amount can hold (99999999.99 either way)'));
END;
CREATE TRIGGER "AList_keep_balance_update" AFTER UPDATE OF "Income","Outcome" ON "AList" WHEN OLD."Income" IS NOT NEW."Income" OR OLD."Outcome" IS NOT NEW."Outcome"
BEGIN
  UPDATE "AList" SET "Balance" = CASE WHEN abs(coalesce((SELECT round("Balance" * 100) FROM "AList" WHERE "ID" < NEW."ID" ORDER BY "ID" DESC LIMIT 1), 0) + (round(coalesce(NEW."Income", 0) * 100) - round(coalesce(NEW."Outcome", 0) * 100))) > 9999999999 THEN RAISE(ABORT, 'a balance would be more than an amount can hold (99999999.99 either way)') ELSE (coalesce((SELECT round("Balance" * 100) FROM "AList" WHERE "ID" < NEW."ID" ORDER BY "ID" DESC LIMIT 1), 0) + (round(coalesce(NEW."Income", 0) * 100) - round(coalesce(NEW."Outcome", 0) * 100))) / 100.0 END WHERE "ID" = NEW."ID";
  UPDATE "AList_keeping" SET "By" = (round(coalesce(NEW."Income", 0) * 100) - round(coalesce(NEW."Outcome", 0) * 100)) - (round(coalesce(OLD."Income", 0) * 100) - round(coalesce(OLD."Outcome", 0) * 100)), "Low" = (-9999999999 - ((round(coalesce(NEW."Income", 0) * 100) - round(coalesce(NEW."Outcome", 0) * 100)) - (round(coalesce(OLD."Income", 0) * 100) - round(coalesce(OLD."Outcome", 0) * 100)))) / 100.0, "High" = (9999999999 - ((round(coalesce(NEW."Income", 0) * 100) - round(coalesce(NEW."Outcome", 0) * 100)) - (round(coalesce(OLD."Income", 0) * 100) - round(coalesce(OLD."Outcome", 0) * 100)))) / 100.0;
  UPDATE "AList" SET "Balance" = (round("Balance" * 100) + (SELECT "By" FROM "AList_keeping")) / 100.0 WHERE "ID" > NEW."ID" AND (SELECT "By" FROM "AList_keeping") <> 0 AND ("Balance" BETWEEN (SELECT "Low" FROM "AList_keeping") AND (SELECT "High" FROM "AList_keeping") OR "Balance" IS NULL OR RAISE(ABORT, 'a balance would be more than an amount can hold (99999999.99 either way)'));
END;
CREATE TRIGGER "AList_keep_balance_delete" AFTER DELETE ON "AList" WHEN (round(coalesce(OLD."Income", 0) * 100) - round(coalesce(OLD."Outcome", 0) * 100)) <> 0
BEGIN
  UPDATE "AList_keeping" SET "By" = -(round(coalesce(OLD."Income", 0) * 100) - round(coalesce(OLD."Outcome", 0) * 100)), "Low" = (-9999999999 - (-(round(coalesce(OLD."Income", 0) * 100) - round(coalesce(OLD."Outcome", 0) * 100)))) / 100.0, "High" = (9999999999 - (-(round(coalesce(OLD."Income", 0) * 100) - round(coalesce(OLD."Outcome", 0) * 100)))) / 100.0;
  UPDATE "AList" SET "Balance" = (round("Balance" * 100) + (SELECT "By" FROM "AList_keeping")) / 100.0 WHERE "ID" > OLD."ID" AND (SELECT "By" FROM "AList_keeping") <> 0 AND ("Balance" BETWEEN (SELECT "Low" FROM "AList_keeping") AND (SELECT "High" FROM "AList_keeping") OR "Balance" IS NULL OR RAISE(ABORT, 'a balance would be more than an amount can hold (99999999.99 either way)'));
END;
CREATE TRIGGER "AList_record_insert" AFTER INSERT ON "AList"
BEGIN INSERT INTO "AList_history" ("At", "Kind", "ID", "NewTypeName","NewIncome","NewOutcome","NewActName") VALUES (strftime('%Y-%m-%d %H:%M:%f', 'now'), 'insert', NEW."ID", NEW."TypeName",NEW."Income",NEW."Outcome",NEW."ActName"); END;
CREATE TRIGGER "AList_record_update" AFTER UPDATE OF "TypeName","Income","Outcome","ActName" ON "AList" WHEN (OLD."TypeName",OLD."Income",OLD."Outcome",OLD."ActName") IS NOT (NEW."TypeName",NEW."Income",NEW."Outcome",NEW."ActName")
BEGIN INSERT INTO "AList_history" ("At", "Kind", "ID", "OldTypeName","OldIncome","OldOutcome","OldActName", "NewTypeName","NewIncome","NewOutcome","NewActName") VALUES (strftime('%Y-%m-%d %H:%M:%f', 'now'), 'update', NEW."ID", OLD."TypeName",OLD."Income",OLD."Outcome",OLD."ActName", NEW."TypeName",NEW."Income",NEW."Outcome",NEW."ActName"); END;
CREATE TRIGGER "AList_record_delete" AFTER DELETE ON "AList"
BEGIN INSERT INTO "AList_history" ("At", "Kind", "ID", "OldTypeName","OldIncome","OldOutcome","OldActName") VALUES (strftime('%Y-%m-%d %H:%M:%f', 'now'), 'delete', OLD."ID", OLD."TypeName",OLD."Income",OLD."Outcome",OLD."ActName"); END;
