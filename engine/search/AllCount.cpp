// The count of "All" rows: the orderings of the free notes, in full.
#include "engine/search/AllCount.h"

#include <gmp.h>

namespace dodeko {

std::string AllRowCount(const RowState& row) {
    const std::int32_t free = row.RowSize - row.StartPosition + 1;
    if (free <= 0) return "0";  // a whole row fixed leaves nothing to vary
    mpz_t count;
    mpz_init(count);
    mpz_fac_ui(count, static_cast<unsigned long>(free));
    std::string text(mpz_sizeinbase(count, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, count);
    mpz_clear(count);
    text.resize(text.find('\0'));
    return text;
}

}  // namespace dodeko
