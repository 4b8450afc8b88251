#!/usr/bin/env bash
# Stands in for the system browser under test: records the address it was asked to open.
echo "$*" >>"${VARNHOLT_TEST_STATE:-/tmp}/opened-urls.txt"
