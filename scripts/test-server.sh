#!/usr/bin/env bash
# A private Firebird server for the tests of the remote path, on 127.0.0.1:3060.
#   test-server.sh start   prints the shell exports the tests read (KELTRO_TEST_FB_*)
#   test-server.sh stop
#   test-server.sh halt | resume | crash   (tests of a lost connection) ends the server as a shutdown does,
#   keeping its folder, its databases and its password; starts the halted server again; kills the server
#   process at once (kill -9), which its guard starts again.
# KELTRO_FB_STATE and KELTRO_FB_PORT give a second instance its own folder and port.
# The instance has its own configuration, security database and SYSDBA password (made up at each start) in
# $KELTRO_FB_STATE; the system's Firebird configuration is left as it is. Idempotent: a start first ends an
# instance that an earlier run left behind. Runs as root; the server itself runs as the user "firebird".
set -euo pipefail

state=${KELTRO_FB_STATE:-/tmp/keltro-test-firebird}
port=${KELTRO_FB_PORT:-3060}
sys_root=/usr/lib/$(gcc -dumpmachine)/firebird/3.0

server_pid() {
  ss -ltnpH "sport = :$port" 2>/dev/null | sed -n 's/.*("firebird",pid=\([0-9]*\),.*/\1/p' | head -1
}

halt() {
  local pid
  # The guard of this instance, also when its pid file is gone with an earlier run's folder.
  pkill -f -- "fbguard -daemon -forever -pidfile $state/guard.pid" 2>/dev/null || true
  # The guard ends its server; wait until the port is free. A server whose guard is gone (a run that was
  # killed, a slow shutdown) is ended by the port it holds, when it is a Firebird server.
  local waited
  for waited in 1 2; do
    for _ in $(seq 50); do
      ss -ltn "sport = :$port" 2>/dev/null | grep -q LISTEN || break
      sleep 0.1
    done
    [ "$waited" = 2 ] && break
    pid=$(server_pid)
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
}

stop() {
  halt
  rm -rf "$state"
}

# Starts the guard (and with it the server) of the instance in $state; waits until the server listens.
launch() {
  if ss -ltn "sport = :$port" | grep -q LISTEN; then
    echo "test-server.sh: port $port is taken by another program" >&2
    exit 1
  fi
  FIREBIRD="$state/root" FIREBIRD_LOCK="$state/lock" \
    runuser -u firebird -- /usr/sbin/fbguard -daemon -forever -pidfile "$state/guard.pid"
  listening
}

listening() {
  for _ in $(seq 100); do
    ss -ltn "sport = :$port" | grep -q LISTEN && break
    sleep 0.1
  done
  ss -ltn "sport = :$port" | grep -q LISTEN || { echo "test-server.sh: the server did not start" >&2; exit 1; }
}

crash() {
  local pid
  pid=$(server_pid)
  [ -n "$pid" ] || { echo "test-server.sh: no server on port $port" >&2; exit 1; }
  kill -9 "$pid"
  # The guard starts a new server after a moment.
  for _ in $(seq 50); do
    [ "$(server_pid)" != "$pid" ] && break
    sleep 0.1
  done
  listening
}

start() {
  stop
  mkdir -p "$state/root" "$state/lock" "$state/data"
  for f in plugins intl UDF firebird.msg; do ln -s "$sys_root/$f" "$state/root/$f"; done
  ln -s /etc/firebird/3.0/plugins.conf "$state/root/plugins.conf"
  ln -s /etc/firebird/3.0/fbtrace.conf "$state/root/fbtrace.conf"
  cp /var/lib/firebird/3.0/system/security3.fdb "$state/security3.fdb"
  cat > "$state/root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
UdfAccess = None
SecurityDatabase = $state/security3.fdb
# A workstation whose network vanished is noticed in a minute, not after the system's two-hour keepalive.
DummyPacketInterval = 60
CONF
  echo "security.db = $state/security3.fdb" > "$state/root/databases.conf"
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  FIREBIRD="$state/root" FIREBIRD_LOCK="$state/lock" isql-fb -q -user SYSDBA "$state/security3.fdb" >/dev/null <<SQL
create or alter user SYSDBA password '$password' using plugin Srp;
commit;
SQL
  chown -R firebird:firebird "$state"
  chmod 755 "$state"
  chmod 1777 "$state/data" # the tests (root) name files there, the server (firebird) writes them
  launch
  echo "export KELTRO_TEST_FB_HOST=127.0.0.1 KELTRO_TEST_FB_PORT=$port KELTRO_TEST_FB_USER=SYSDBA"
  echo "export KELTRO_TEST_FB_PASSWORD=$password KELTRO_TEST_FB_DIR=$state/data"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  halt) halt ;;
  resume) launch ;;
  crash) crash ;;
  *) echo "usage: $0 start|stop|halt|resume|crash" >&2; exit 2 ;;
esac
