// Platform layers (spreadsheets, report engine, codecs) live here.
