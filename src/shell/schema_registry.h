#pragma once

// Registers the schema declarations of every business area (once).
void RegisterAllSchemas();
