# The tool tests run the built tools and reach the corpus runner's checks.
target_link_libraries(tools_tests PRIVATE corpus_checks)
add_dependencies(tools_tests swfrender corpus_runner)
target_compile_definitions(tools_tests PRIVATE
  SWFRENDER_PATH="$<TARGET_FILE:swfrender>"
  CORPUS_RUNNER_PATH="$<TARGET_FILE:corpus_runner>")
