-- String building and searching: numbers turned into text and joined into
-- lines of about 200 characters, each line searched for two patterns and
-- cut. The argument is the number of numbers.
local n = tonumber(arg[1])
local line, found, total = "", 0, 0
local find, sub, upper = string.find, string.sub, string.upper
for i = 1, n do
  line = line .. "item" .. tostring(i) .. ","
  if #line > 200 then
    found = found + (find(line, "item7", 1, true) or 0) + (find(line, ",9", 1, true) or 0)
    total = (total + #sub(line, 50, 69) + #upper(sub(line, 1, 10))) % 1000003
    line = ""
  end
end
print((found % 1000003) .. " " .. total .. " " .. #line)
