# Sourced by test.sh: starts Debian's Firebird server on 127.0.0.1 for the tests of the
# network protocol, with a SYSDBA password made for this run, and stops it again.
#   fbserver_start  sets the password, starts the server, waits for its port and
#                   exports REREDURE_FB_SERVER_PASSWORD and REREDURE_FB_SERVER_DIR (a
#                   folder the server can write its databases to). When the server
#                   cannot be started, nothing is exported and the server tests skip.
#   fbserver_stop   stops the server this script started and removes the folder;
#                   safe to call more than once, meant for a trap on EXIT.
# The password lives only in this process's environment; it is never printed.

FBSERVER_INIT=/etc/init.d/firebird3.0
FBSERVER_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
FBSERVER_STARTED=0
FBSERVER_DIR=""

fbserver_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

fbserver_listening() {
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null || (exec 3<>/dev/tcp/::1/3050) 2>/dev/null
}

fbserver_start() {
  if [ ! -x "$FBSERVER_INIT" ] || ! command -v isql-fb >/dev/null; then
    echo "Firebird server: not installed, server tests skip"
    return 0
  fi
  if pidof fbguard >/dev/null || fbserver_listening; then
    echo "Firebird server: one is already running, server tests skip"
    return 0
  fi

  local password lockdir
  password="$(head -c 64 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"
  # The embedded engine that writes the password keeps its lock files apart from the
  # server's, so that the server (user firebird) is not locked out by root's files.
  lockdir="$(mktemp -d)"
  if ! printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" |
      fbserver_sudo env FIREBIRD_LOCK="$lockdir" isql-fb -q -user SYSDBA "$FBSERVER_SECURITY_DB" >/dev/null; then
    rm -rf "$lockdir"
    echo "Firebird server: cannot set the SYSDBA password, server tests skip"
    return 0
  fi
  rm -rf "$lockdir"
  fbserver_sudo chown firebird:firebird "$FBSERVER_SECURITY_DB"

  FBSERVER_DIR="$(mktemp -d)"
  fbserver_sudo chown firebird:firebird "$FBSERVER_DIR"
  chmod 0770 "$FBSERVER_DIR"

  fbserver_sudo "$FBSERVER_INIT" start >/dev/null
  FBSERVER_STARTED=1
  for _ in $(seq 50); do
    fbserver_listening && break
    sleep 0.2
  done
  if ! fbserver_listening; then
    echo "Firebird server: did not start listening, server tests skip"
    fbserver_stop
    return 0
  fi
  export REREDURE_FB_SERVER_PASSWORD="$password"
  export REREDURE_FB_SERVER_DIR="$FBSERVER_DIR"
  echo "Firebird server: listening on 127.0.0.1:3050"
}

fbserver_stop() {
  if [ "$FBSERVER_STARTED" = 1 ]; then
    fbserver_sudo "$FBSERVER_INIT" stop >/dev/null 2>&1 || true
    FBSERVER_STARTED=0
  fi
  if [ -n "$FBSERVER_DIR" ]; then
    fbserver_sudo rm -rf "$FBSERVER_DIR"
    FBSERVER_DIR=""
  fi
  unset REREDURE_FB_SERVER_PASSWORD REREDURE_FB_SERVER_DIR
}
