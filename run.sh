#!/usr/bin/env bash
# Installs what is missing, builds and starts Corvane on its embedded
# default database (an SQLite file beside the program).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-run -j "$(nproc)" --target Corvane
BIN=build-run/bin
if [ ! -f "$BIN/deploy.ini" ]; then
  # it holds the database password: readable by its owner only, as the program writes it
  (umask 077 && printf '[DataBaseType]\r\nDataBaseType=Access\r\n[ConnDB]\r\nConnDBType=1\r\nConnTimeOut=10\r\n[DataBase]\r\nDataBaseName=Corvane.db\r\nUser ID=\r\nPassword=\r\nDataSource=\r\n' > "$BIN/deploy.ini")
fi
exec "$BIN/Corvane" "$@"
