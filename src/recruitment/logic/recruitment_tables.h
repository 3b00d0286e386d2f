#pragma once

namespace schema { class Schema; }

// The tables of recruitment: applications to vacancies.
void DeclareRecruitmentTables(schema::Schema& s);
