// The approval wording of a duty change, composed from the texts the form shows.
#pragma once

#include "common/gbk.h"
#include "common/staff_category.h"

#include <string_view>

namespace quvela::jg {

struct JgWordingFacts
{
    GbkString fileNo;          // the circular
    StaffCategory newCategory = StaffCategory::NonLeadingPost;
    GbkString oldPost;         // zw1
    GbkString newPost;         // zw2
    GbkString oldAmount;       // the old amount cell as text
    GbkString newAmount;
    GbkString amountDirection;   // 晋升 or 降低, for the duty or grade wage
    GbkString rankWageDirection; // the same for the rank or post wage
    GbkString oldStep;         // l_xj1
    GbkString newStep;         // l_xj2
    GbkString oldRankWage;     // m_xj1
    GbkString newRankWage;     // m_xj2
    GbkString increase;        // the monthly increase cell as text
    GbkString startYear;       // empty when the start month could not be reckoned
    GbkString startMonth;      // two digits, or empty
};

struct JgDirections
{
    GbkString amount;
    GbkString rankWage;
};

// Each half of the wording says where its own amounts go: 降低 when the new amount is
// below the old one, 晋升 otherwise. A rank wage that is no whole number (blanks around
// it aside), or the same number written two ways, says nothing of a direction; that
// half then takes the word of the first.
JgDirections directionWords(int32_t oldAmount, int32_t newAmount, std::string_view oldRankWage,
                            std::string_view newRankWage);

// The new category alone decides between the technical-grade wording (a worker's new
// amount) and the duty-wage wording. The brackets are those of the approved form texts:
// ASCII everywhere except the full-width one before "，岗位工资".
GbkString composeWording(const JgWordingFacts &facts);

} // namespace quvela::jg
