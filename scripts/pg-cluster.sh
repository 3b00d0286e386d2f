# A private PostgreSQL cluster in a temporary folder on a free port of
# 127.0.0.1. Source it, then call pg_cluster_start / pg_cluster_stop.
# pg_cluster_start sets PG_SPEC="host=127.0.0.1;port=N;user=postgres".
# The folder is made under PG_CLUSTER_BASE; by default in memory (/dev/shm)
# when that has 2 GB free, else /tmp. The tests make and drop test databases
# by the hundred, some 1,500 files each: on a disk mounted with online discard
# every removed file waits for the device, seconds for each dropped database.
# PG_CLUSTER_BIN names the folder of initdb and pg_ctl; by default that of the
# newest PostgreSQL installed. A start that fails removes its folder again, and
# so does pg_cluster_stop whatever the folder holds.

pg_cluster_start() {
  local bindir="${PG_CLUSTER_BIN:-}"
  if [ -z "$bindir" ]; then
    bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
  fi
  if [ -z "$bindir" ]; then echo "PostgreSQL binaries not found"; return 1; fi
  local base="${PG_CLUSTER_BASE:-}"
  if [ -z "$base" ]; then
    base=/tmp
    if [ -d /dev/shm ] && [ -w /dev/shm ] &&
       [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -ge 2097152 ] 2>/dev/null; then
      base=/dev/shm
    fi
  fi
  PG_DIR="$(mktemp -d "$base/corvane-pg.XXXXXX")" || { PG_DIR=""; return 1; }
  PG_BIN="$bindir"
  chmod 755 "$PG_DIR"
  PG_PORT=54329
  while (exec 3<>/dev/tcp/127.0.0.1/$PG_PORT) 2>/dev/null; do PG_PORT=$((PG_PORT + 1)); done
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PG_DIR"
    run=(su postgres -s /bin/bash -c)
  else
    run=(bash -c)
  fi
  PG_RUN=("${run[@]}")
  "${run[@]}" "'$bindir/initdb' -D '$PG_DIR/data' -A trust -U postgres -E UTF8 --locale=C.UTF-8 >'$PG_DIR/initdb.log' 2>&1" || { cat "$PG_DIR/initdb.log"; pg_cluster_stop; return 1; }
  "${run[@]}" "'$bindir/pg_ctl' -D '$PG_DIR/data' -l '$PG_DIR/server.log' -w -t 60 -o \"-p $PG_PORT -k '$PG_DIR' -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200\" start >/dev/null" || { cat "$PG_DIR/server.log"; pg_cluster_stop; return 1; }
  PG_SPEC="host=127.0.0.1;port=$PG_PORT;user=postgres"
  export PG_SPEC
  echo "PostgreSQL running on port $PG_PORT"
}

# Stops the server when one may run (a start that timed out may have left
# one) and removes the folder, whatever it holds.
pg_cluster_stop() {
  if [ -n "${PG_DIR:-}" ] && [ -d "$PG_DIR" ]; then
    if [ -f "$PG_DIR/data/postmaster.pid" ] && [ -n "${PG_BIN:-}" ]; then
      "${PG_RUN[@]}" "'$PG_BIN/pg_ctl' -D '$PG_DIR/data' -m immediate stop >/dev/null 2>&1" || true
    fi
    rm -rf "$PG_DIR"
  fi
  PG_DIR=""
}
