# cmake -DMARKDOWN=markdown_py -DSOURCE=page.md -DOUTPUT=page.html -P markdown_page.cmake
# One Markdown file as a whole HTML page: tables and fenced code as GitHub
# shows them, headings with ids to link to, the first heading as its title,
# links to other .md pages pointed at their .html.
execute_process(COMMAND ${MARKDOWN} -x tables -x fenced_code -x toc -o html ${SOURCE}
  OUTPUT_VARIABLE body RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${MARKDOWN} could not convert ${SOURCE}")
endif()
string(REGEX REPLACE "href=\"([^\":#]*)\\.md([\"#])" "href=\"\\1.html\\2" body "${body}")
set(title "Oceloft")
if(body MATCHES "<h1[^>]*>([^<]*)</h1>")
  set(title "${CMAKE_MATCH_1}")
endif()
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<style>
body { max-width: 52em; margin: 2em auto; padding: 0 1em; font: 16px/1.5 sans-serif; color: #1c2a30; }
img { max-width: 100%; }
table { border-collapse: collapse; }
th, td { border: 1px solid #c8d4d8; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }
code, pre { background: #eef3f4; font-size: 0.92em; }
pre { padding: 0.6em; overflow-x: auto; }
</style>
</head>
<body>
${body}
</body>
</html>
")
