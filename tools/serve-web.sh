#!/usr/bin/env bash
# Serves the web build for a browser: bash tools/serve-web.sh [build-web/dist] [--port N]
# [--bind ADDRESS] [--cert FILE --key FILE]. See tools/serve_web.py for the details.
exec python3 "$(dirname "$0")/serve_web.py" "$@"
