#pragma once

namespace schema { class Schema; }

// The tables of recruitment: suppliers, recruiting companies, applications
// to vacancies, and the search fields their query windows offer.
void DeclareRecruitmentTables(schema::Schema& s);
