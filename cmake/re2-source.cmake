# RE2 built from an unpacked source folder (scripts/fetch-re2-debian.sh), static, for targets
# that have no RE2 library of their own. Defines quillet::re2.
set(QUILLET_RE2_SOURCE_DIR "" CACHE PATH "RE2 source folder to build RE2 from")
set(re2_sources util/rune.cc util/strutil.cc)
foreach(name bitstate compile dfa filtered_re2 mimics_pcre nfa onepass parse perl_groups prefilter
             prefilter_tree prog re2 regexp set simplify stringpiece tostring unicode_casefold
             unicode_groups)
  list(APPEND re2_sources re2/${name}.cc)
endforeach()
list(TRANSFORM re2_sources PREPEND ${QUILLET_RE2_SOURCE_DIR}/)
add_library(re2_from_source STATIC ${re2_sources})
target_include_directories(re2_from_source SYSTEM PUBLIC ${QUILLET_RE2_SOURCE_DIR})
# Third-party code: its own warnings are not ours to fix.
target_compile_options(re2_from_source PRIVATE -w)
add_library(quillet::re2 ALIAS re2_from_source)
