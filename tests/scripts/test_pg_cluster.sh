#!/usr/bin/env bash
# The private PostgreSQL cluster of scripts/pg-cluster.sh leaves nothing in
# its base folder when initdb fails, when the server does not start, or when
# it is stopped after a good start. Stand-ins for initdb and pg_ctl make
# each case without a server.
# Usage: test_pg_cluster.sh <path of pg-cluster.sh>
set -uo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"   # the stand-ins run as postgres when the test runs as root
failures=0

# stand-ins: initdb makes its data folder and a file unless told to fail;
# pg_ctl start leaves a running mark and fails when told to
make_bin() {   # <folder> <initdb exit> <start exit>
  mkdir -p "$1"
  cat >"$1/initdb" <<EOS
#!/usr/bin/env bash
[ "\$1" = "-D" ] && mkdir -p "\$2" && echo half >"\$2/PG_VERSION"
exit $2
EOS
  cat >"$1/pg_ctl" <<EOS
#!/usr/bin/env bash
data="\$2"
for a in "\$@"; do
  case "\$a" in
    start) echo 1 >"\$data/postmaster.pid"; exit $3 ;;
    stop) rm -f "\$data/postmaster.pid"; exit 0 ;;
  esac
done
exit 0
EOS
  chmod 755 "$1" "$1/initdb" "$1/pg_ctl"
}

check() {   # <case> <initdb exit> <start exit> <expected start result>
  local base="$work/$1" bin="$work/$1-bin"
  mkdir -p "$base"
  chmod 777 "$base"
  make_bin "$bin" "$2" "$3"
  local rc
  (
    PG_CLUSTER_BASE="$base" PG_CLUSTER_BIN="$bin"
    # shellcheck source=/dev/null
    source "$script"
    pg_cluster_start >/dev/null 2>&1
    rc=$?
    if [ "$rc" -eq 0 ]; then
      [ -d "$PG_DIR/data" ] || { echo "$1: no data folder after the start"; exit 2; }
      pg_cluster_stop
    fi
    exit "$rc"
  )
  rc=$?
  if [ "$rc" -ne "$4" ]; then
    echo "FAIL $1: start returned $rc, expected $4"
    failures=$((failures + 1))
  fi
  if [ -n "$(ls -A "$base")" ]; then
    echo "FAIL $1: left in the base folder: $(ls -A "$base")"
    failures=$((failures + 1))
  else
    echo "ok $1"
  fi
}

check initdb-fails 1 0 1
check start-fails 0 1 1
check started-and-stopped 0 0 0
exit $((failures > 0))
