#!/usr/bin/env bash
# Builds databases from the schema scripts with the embedded engine and checks them:
#  1. the template with step 57 replayed on its version-56 form equals the template itself;
#  2. template + new-database rows + fixture rows, upgraded by steps 58-62 and blocks 63-113, matches the manifest;
#  3. the rows and trigger behaviour of that database match the expected lines.
# Every statement runs in its own transaction, as the program's upgrade runs them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sql=$root/resources/sql
fixtures=$root/tests/fixtures/schema
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ISC_USER=SYSDBA
export LC_ALL=C

# Commits after every statement outside SET TERM sections and drops carriage returns.
autocommit() {
  awk 'BEGIN { term = ";" }
       { sub(/\r$/, "") }
       toupper($0) ~ /^SET TERM \^ *;/ { term = "^"; print; next }
       toupper($0) ~ /^SET TERM ; *\^/ { term = ";"; print; next }
       { print }
       term == ";" && $0 !~ /^--/ && $0 ~ /;[ \t]*$/ { print "COMMIT;" }'
}

# Prints block $2 of the block-format file $1 (empty when it has none).
block() {
  tr -d '\r' < "$1" | awk -v begin="-- version_begin: $2" \
    '$0 == begin { inside = 1; next } inside && $0 == "-- version_end" { exit } inside { print }'
}

# Runs the SQL on stdin against database $1; any error stops the check.
run() {
  local db=$1 file
  file=$(mktemp -p "$work" XXXX.sql)
  autocommit > "$file"
  if ! isql-fb -q -b -i "$file" "$db" > "$work/out" 2>&1; then
    cat "$work/out" >&2
    echo "check-schema: failed in $db" >&2
    exit 1
  fi
  cat "$work/out"
}

create() {
  echo "CREATE DATABASE '$1' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8;" | isql-fb -q -b
}

# Prints the schema of database $1 in the manifest's format, sorted.
extract() {
  { echo "SET HEADING OFF;"; cat "$sql/manifest-query.sql"; } | run "$1" | sed -e 's/[[:space:]]*$//' -e '/^$/d' | sort
}

# 1. Step 57 turns the template's version-56 form into the template.
create "$work/t57.fdb"
run "$work/t57.fdb" < "$sql/template.sql" > /dev/null
create "$work/t56.fdb"
{ cat "$sql/template.sql"
  echo "DROP TRIGGER INVUNIT_BI;"
  echo "DROP TABLE INVUNIT;"
  echo "DROP GENERATOR GEN_INVUNIT_ID;"
  echo "ALTER TABLE ITEM DROP INVUNITID;"
  echo "ALTER TABLE ITEMCAT DROP PARENTICID;"
  block "$sql/steps.sql" 57; } | run "$work/t56.fdb" > /dev/null
diff -u <(extract "$work/t57.fdb") <(extract "$work/t56.fdb") || { echo "check-schema: step 57 differs" >&2; exit 1; }

# 2. Upgrade a populated version-57 database to 113, writing the version after every step as the runner does.
db=$work/hotel.fdb
create "$db"
cat "$sql/template.sql" "$sql/template-rows.sql" "$fixtures/rows-57.sql" | run "$db" > /dev/null
for v in $(seq 58 113); do
  if [ "$v" -le 62 ]; then block "$sql/steps.sql" "$v"; else block "$sql/mainsql.sql" "$v"; fi
  echo "UPDATE DBINFO SET VAL = '$v' WHERE PARAM = 'version';"
done | run "$db" > /dev/null
diff -u "$fixtures/manifest-113.txt" <(extract "$db") || { echo "check-schema: schema differs from the manifest" >&2; exit 1; }

# 3. Rows carried by the upgrade and trigger behaviour.
{ echo "SET HEADING OFF;"; cat "$fixtures/behaviour.sql"; } | run "$db" | sed -e 's/[[:space:]]*$//' -e '/^$/d' > "$work/behaviour"
diff -u "$fixtures/behaviour.expected" "$work/behaviour" || { echo "check-schema: behaviour differs" >&2; exit 1; }
echo "check-schema: schema, upgrade and behaviour match"
