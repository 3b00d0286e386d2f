#include "recruitment/logic/recruitment_tables.h"

#include "foundation/schema_text.h"

// Applications to vacancies; a hired applicant's row has succeed '1'.
void DeclareRecruitmentTables(schema::Schema& s)
{
    DeclareTables(s, QStringLiteral("recruitment"), R"(
table B_AppJob
  ID id
  prscode varchar(50)
  prsname varchar(100)
  Sex varchar(20)
  Native varchar(100)
  HighestEdu varchar(50)
  LiveAddress varchar(200)
  SpecName varchar(100)
  Mobile,HomePhone varchar(50)
  Email varchar(100)
  succeed flag
  index prscode
)");
}
